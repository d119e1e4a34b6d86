#pragma once

#include <QString>
#include <QWebEngineScript>

namespace tessaly {

// A script of the document view's own (the page view, the hairlines, text
// selection): run in the application world, beside the other view
// scripts and out of the drawing's reach, in the top frame only.
class ViewScript
{
public:
    static QWebEngineScript make(const QString &name, const QString &source,
                                 QWebEngineScript::InjectionPoint injectionPoint);
};

} // namespace tessaly
