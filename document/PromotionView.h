#pragma once

#include <QWidget>

class QLabel;

namespace tessaly {

// The content of a promotional popover: a short text about another edition
// and a button that opens its store page.
class PromotionView : public QWidget
{
    Q_OBJECT
public:
    enum class Edition { Mobile, Pro };

    explicit PromotionView(Edition edition, QWidget *parent = nullptr);

    Edition edition() const { return m_edition; }
    QLabel *textLabel() const { return m_textLabel; }

private:
    Edition m_edition;
    QLabel *m_textLabel = nullptr;
};

} // namespace tessaly
