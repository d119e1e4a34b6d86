/*
 * Shows the facts a document already holds as a two-column list grouped under bold section
 * headings. infoOf() packs the facts into the form DrawingInfo takes, DrawingInfoRows turns its
 * answer into rows, and the constructor lays them out once. The list is not refreshed afterwards,
 * so a window keeps what was true when it opened.
 */
#include "document/PropertiesWindow.h"

#include "document/Document.h"
#include "export/DrawingInfo.h"
#include "export/DrawingInfoRows.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tessaly {

namespace {

// The result is marked as converted because the facts come from a document that is already open.
// The size is -1 when the path names no existing file.
QJsonObject infoOf(const Document &document)
{
    ConversionResult read;
    read.outcome = ConversionResult::Outcome::Converted;
    read.facts = document.facts();
    const QString path = document.fileURL().toLocalFile();
    const QFileInfo file(path);
    return DrawingInfo::describe(path, file.isFile() ? file.size() : -1, read);
}

} // namespace

PropertiesWindow::PropertiesWindow(const Document &document, QWidget *parent)
    : QDialog(parent)
    , m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("propertiesWindow"));
    setWindowTitle(tr("Properties of %1").arg(document.displayName()));
    m_list->setObjectName(QStringLiteral("propertiesList"));
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    QTreeWidgetItem *section = nullptr;
    for (const DrawingInfoRows::Row &row : DrawingInfoRows::rows(infoOf(document))) {
        // A heading starts whenever the section name differs from the row before, so the rows of
        // one section must arrive together or its heading appears twice.
        if (!section || section->text(0) != row.section) {
            section = new QTreeWidgetItem(m_list, {row.section});
            QFont bold = section->font(0);
            bold.setBold(true);
            section->setFont(0, bold);
            section->setFirstColumnSpanned(true);
        }
        auto *item = new QTreeWidgetItem(section, {row.label, row.value});
        if (row.warning)
            item->setForeground(1, palette().brush(QPalette::Highlight));
    }
    // The root decoration is off, which leaves no arrows at the headings; the sections are opened
    // here, once the rows exist.
    m_list->expandAll();
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(640, 420);
}

PropertiesWindow *PropertiesWindow::show(const Document &document, QWidget *parent)
{
    auto *window = new PropertiesWindow(document, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The static show() of this class hides the inherited one, so the base class has to be named.
    window->QDialog::show();
    return window;
}

} // namespace tessaly
