/*
 * Builds a web engine script from the caller's name, source and injection point.
 */
#include "document/ViewScript.h"

namespace tessaly {

QWebEngineScript ViewScript::make(const QString &name, const QString &source,
                                  QWebEngineScript::InjectionPoint injectionPoint)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(injectionPoint);
    // This world shares the page's DOM but not its JavaScript variables.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace tessaly
