#pragma once

#include <QWidget>

class QLabel;

namespace tessaly {

// A line above the drawing that tells of something the user did not ask
// for but should know (the drawing's file is gone, a new version of it
// could not be read), without stopping anything as an alert would. Hidden
// until told; its Close button hides it again.
class NoticeBar : public QWidget
{
    Q_OBJECT
public:
    explicit NoticeBar(QWidget *parent = nullptr);

    void showNotice(const QString &text);
    void clearNotice();
    QString text() const;

private:
    QLabel *m_text;
};

} // namespace tessaly
