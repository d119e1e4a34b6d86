/*
 * Asks fontconfig which face stands in for a font family and grades the answer by comparing names.
 * match() takes a lock, gets the function table, lets matchedFamily() run one query and passes the
 * face name it returns to kindOf(). The table is filled once per process; when the library or one
 * of its functions cannot be found, match() returns its default result, an empty face and
 * Kind::Unknown. kindOf() and metricCompatibleFace() work on names alone and need neither the
 * library nor the lock.
 */
#include "export/FontMatcher.h"

#include "conversion/svgwriter/SVGFontFamily.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

namespace tessaly {

namespace {

// fontconfig's functions, found in the library at run time: only the types
// come from its header, so nothing here links it.
struct Fontconfig
{
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternAddString) patternAddString = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;

    // A table with one pointer missing counts as no library at all, so matchedFamily() need not
    // test single functions. A function added to the struct must be added here too.
    bool complete() const
    {
        return patternCreate && patternAddString && configSubstitute && defaultSubstitute && fontMatch
            && patternGetString && patternDestroy;
    }
};

template<typename Function>
void find(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
}

const Fontconfig *fontconfig()
{
    // Filled on the first call; a failed load is remembered and not tried again. The library
    // handle is not closed, so the pointers stay valid for the rest of the process.
    static const Fontconfig loaded = [] {
        Fontconfig functions;
        void *library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return functions;
        find(library, "FcPatternCreate", functions.patternCreate);
        find(library, "FcPatternAddString", functions.patternAddString);
        find(library, "FcConfigSubstitute", functions.configSubstitute);
        find(library, "FcDefaultSubstitute", functions.defaultSubstitute);
        find(library, "FcFontMatch", functions.fontMatch);
        find(library, "FcPatternGetString", functions.patternGetString);
        find(library, "FcPatternDestroy", functions.patternDestroy);
        return functions;
    }();
    return loaded.complete() ? &loaded : nullptr;
}

QString matchedFamily(const Fontconfig &fc, const QString &family)
{
    FcPattern *pattern = fc.patternCreate();
    if (!pattern)
        return QString();
    const QByteArray name = family.toUtf8();
    fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    if (const char *standIn = SVGFontFamily::standInFamily(name.toStdString()))
        fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(standIn));
    const char *generic = SVGFontFamily::genericFamily(name.toStdString());
    fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(generic));
    // Both substitutions must come before the match: the first applies the configured fontconfig
    // rules, the second fills in properties still unset.
    fc.configSubstitute(nullptr, pattern, FcMatchPattern);
    fc.defaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *font = fc.fontMatch(nullptr, pattern, &result);
    fc.patternDestroy(pattern);
    if (!font)
        return QString();
    FcChar8 *face = nullptr;
    QString faceName;
    // The string belongs to the font pattern, so it is copied into faceName before that pattern is
    // destroyed.
    if (fc.patternGetString(font, FC_FAMILY, 0, &face) == FcResultMatch && face)
        faceName = QString::fromUtf8(reinterpret_cast<const char *>(face));
    fc.patternDestroy(font);
    return faceName;
}

} // namespace

FontMatcher::Match FontMatcher::match(const QString &family)
{
    // fontconfig's matching is not safe from several threads at once.
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const Fontconfig *fc = fontconfig();
    Match found;
    if (!fc)
        return found;
    found.face = matchedFamily(*fc, family);
    // An empty face is caught here because kindOf() would grade it as Fallback for a named family.
    found.kind = found.face.isEmpty() ? Kind::Unknown : kindOf(family, found.face);
    return found;
}

FontMatcher::Kind FontMatcher::kindOf(const QString &family, const QString &face)
{
    if (face.compare(family.trimmed(), Qt::CaseInsensitive) == 0)
        return Kind::Installed;
    // For "Arial", the face "Liberation Sans" matches here, while "DejaVu Sans" falls through to
    // Fallback. Without the isEmpty() test, an empty face would match a family that has no table
    // entry.
    const QString compatible = metricCompatibleFace(family);
    if (!compatible.isEmpty() && face.compare(compatible, Qt::CaseInsensitive) == 0)
        return Kind::MetricCompatible;
    return Kind::Fallback;
}

QString FontMatcher::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Installed:
        return QStringLiteral("installed");
    case Kind::MetricCompatible:
        return QStringLiteral("metric-compatible");
    case Kind::Fallback:
        return QStringLiteral("fallback");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString FontMatcher::metricCompatibleFace(const QString &family)
{
    // The faces scripts/install-deps installs for the families drawings
    // name most, with the same advance widths as the originals.
    static const QHash<QString, QString> faces = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial mt"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("helvetica narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("calibri"), QStringLiteral("Carlito")},
        {QStringLiteral("cambria"), QStringLiteral("Caladea")},
    };
    // The name is trimmed and lower-cased first, so " Arial " finds "arial"; keys in the table
    // must therefore be lower case. A family without an entry gives an empty string.
    return faces.value(family.trimmed().toLower());
}

} // namespace tessaly
