#pragma once

#include <QString>

namespace tessaly {

// Which face this machine draws a font family in, as every renderer here
// picks it: fontconfig's best match for the family followed by the generic
// family the page writer gives it (SVGFontFamily), and how that face stands
// to the family asked for. fontconfig is opened on first use (dlopen), so a
// program that never asks pays nothing at start-up. Any thread after the
// first call returns.
class FontMatcher
{
public:
    enum class Kind {
        Installed,        // the face is the family itself
        MetricCompatible, // a face made with the family's widths (Liberation, Carlito, Caladea)
        Fallback,         // another face, of other widths: text runs longer or shorter
        Unknown,          // fontconfig could not be asked
    };

    struct Match
    {
        QString face; // fontconfig's family name of the chosen face; empty for Unknown
        Kind kind = Kind::Unknown;
    };

    static Match match(const QString &family);

    // How a face relates to a family, by name alone: Installed when they
    // are the same family, MetricCompatible when the face is the
    // metric-compatible stand-in for it, Fallback otherwise.
    static Kind kindOf(const QString &family, const QString &face);

    // "installed", "metric-compatible", "fallback", "unknown".
    static QString kindName(Kind kind);

    // The metric-compatible face for a family ("Liberation Sans" for
    // "Arial"), empty when there is none.
    static QString metricCompatibleFace(const QString &family);
};

} // namespace tessaly
