#pragma once

#include <QByteArray>
#include <QString>

namespace tessaly {

// Checks a conversion's XHTML text the way a hostile drawing would try to
// break it: the text must be well-formed XML, and all of its markup must be
// of the kinds the SVG page writer itself produces. Drawing content (text,
// names, colours) may only ever appear as character data or inside attribute
// values that cannot run anything: no element the writer never writes, no
// event-handler attribute, no link that leaves the page or its bitmap files,
// and no script but the writer's own.
//
// Used by the conversion fuzz target and by the hostile-input tests.
class ConversionOutputCheck
{
public:
    // writerScript: the text of the writer's own script element, as
    // scriptText() finds it in the output of a harmless drawing.
    explicit ConversionOutputCheck(QByteArray writerScript);

    // Empty when the text passes; otherwise the first problem, with its line.
    QString problemIn(const QByteArray &xhtml) const;

    // The character data of the first script element, or a null array.
    static QByteArray scriptText(const QByteArray &xhtml);

private:
    QByteArray m_writerScript;
};

} // namespace tessaly
