#pragma once

#include <QDialog>

class QTreeWidget;

namespace tessaly {

class Document;

// File > Properties (Alt+Return): what tessaly-convert --info tells of the
// drawing, as DrawingInfoRows lists it (fonts drawn in another face first),
// from what the reader learnt when it read the document: nothing is read
// again. The window only shows; the rows are decided without it.
class PropertiesWindow : public QDialog
{
    Q_OBJECT
public:
    PropertiesWindow(const Document &document, QWidget *parent);

    // Opens a window for the document, deleted when it closes.
    static PropertiesWindow *show(const Document &document, QWidget *parent);

    QTreeWidget *list() const { return m_list; }

private:
    QTreeWidget *m_list;
};

} // namespace tessaly
