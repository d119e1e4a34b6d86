#include "conversion/PageInk.h"

#include <librevenge/RVNGProperty.h>
#include <librevenge/RVNGPropertyListVector.h>

#include <QString>

namespace tessaly {

namespace {

using librevenge::RVNGProperty;
using librevenge::RVNGPropertyList;

bool textIs(const RVNGPropertyList &list, const char *key, const char *value)
{
    const RVNGProperty *property = list[key];
    return property && property->getStr() == value;
}

// An opacity not given is full.
bool notTransparent(const RVNGPropertyList &style, const char *key)
{
    const RVNGProperty *opacity = style[key];
    return !opacity || opacity->getDouble() > 0;
}

// The page writer leaves the fill out unless it is "none", and SVG then
// paints black: only "none" or no opacity at all leaves a closed shape bare.
bool fillPaints(const RVNGPropertyList &style)
{
    return !textIs(style, "draw:fill", "none") && notTransparent(style, "draw:opacity");
}

bool strokePaints(const RVNGPropertyList &style)
{
    const RVNGProperty *stroke = style["draw:stroke"];
    return stroke && !(stroke->getStr() == "none") && notTransparent(style, "svg:stroke-opacity");
}

bool hasArrowHead(const RVNGPropertyList &style)
{
    return style["draw:marker-start-path"] || style["draw:marker-end-path"];
}

bool hasAll(const RVNGPropertyList &list, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (!list[key])
            return false;
    }
    return true;
}

unsigned long vertexCount(const RVNGPropertyList &geometry)
{
    const librevenge::RVNGPropertyListVector *vertices = geometry.child("svg:points");
    return vertices ? vertices->count() : 0;
}

// What the page writer makes of a shape: nothing, an outline only, or an
// outline with a fill.
enum class Drawn { Nothing, Open, Closed };

Drawn drawnAs(PageInk::Shape shape, const RVNGPropertyList &geometry)
{
    switch (shape) {
    case PageInk::Shape::Rectangle:
        return hasAll(geometry, {"svg:x", "svg:y", "svg:width", "svg:height"}) ? Drawn::Closed : Drawn::Nothing;
    case PageInk::Shape::Ellipse:
        return hasAll(geometry, {"svg:cx", "svg:cy", "svg:rx", "svg:ry"}) ? Drawn::Closed : Drawn::Nothing;
    case PageInk::Shape::Polygon: {
        // Two points are written as an unfilled line.
        const unsigned long count = vertexCount(geometry);
        return count < 2 ? Drawn::Nothing : count == 2 ? Drawn::Open : Drawn::Closed;
    }
    case PageInk::Shape::Polyline:
        return vertexCount(geometry) < 2 ? Drawn::Nothing : Drawn::Open;
    case PageInk::Shape::Path: {
        const librevenge::RVNGPropertyListVector *segments = geometry.child("svg:d");
        if (!segments || segments->count() == 0)
            return Drawn::Nothing;
        for (unsigned long index = 0; index < segments->count(); ++index) {
            if (textIs((*segments)[index], "librevenge:path-action", "Z"))
                return Drawn::Closed;
        }
        return Drawn::Open;
    }
    }
    return Drawn::Nothing;
}

} // namespace

void PageInk::startPage(const librevenge::RVNGPropertyList &page)
{
    m_pageInked = false;
    if (const RVNGProperty *master = page["librevenge:master-page-name"]) {
        const auto recorded = m_masterPagesInked.find(master->getStr().cstr());
        m_pageInked = recorded != m_masterPagesInked.end() && recorded->second;
    }
}

void PageInk::startMasterPage(const librevenge::RVNGPropertyList &masterPage)
{
    const RVNGProperty *name = masterPage["librevenge:master-page-name"];
    m_drawingMasterPage = true;
    m_masterPage = name ? name->getStr().cstr() : "";
    m_masterPageInked = false;
}

void PageInk::endMasterPage()
{
    // The page writer keeps the first master page of a name; so does this.
    if (!m_masterPage.empty())
        m_masterPagesInked.emplace(m_masterPage, m_masterPageInked);
    m_drawingMasterPage = false;
    m_masterPage.clear();
    m_masterPageInked = false;
}

void PageInk::setStyle(const librevenge::RVNGPropertyList &style)
{
    // What the style paints, noted rather than the style kept: the page
    // writer copies it already.
    m_fillPaints = fillPaints(style);
    m_outlinePaints = strokePaints(style) || hasArrowHead(style);
}

void PageInk::shape(Shape shape, const librevenge::RVNGPropertyList &geometry)
{
    const Drawn drawn = drawnAs(shape, geometry);
    if (drawn == Drawn::Nothing)
        return;
    if (m_outlinePaints || (drawn == Drawn::Closed && m_fillPaints))
        inked();
}

void PageInk::graphicObject(const librevenge::RVNGPropertyList &object)
{
    const RVNGProperty *mimeType = object["librevenge:mime-type"];
    if (mimeType && !mimeType->getStr().empty() && object["office:binary-data"])
        inked();
}

void PageInk::text(const librevenge::RVNGString &text)
{
    const QString characters = QString::fromUtf8(text.cstr(), qsizetype(text.size()));
    for (const QChar character : characters) {
        if (!character.isSpace()) {
            inked();
            return;
        }
    }
}

void PageInk::inked()
{
    if (!m_drawingMasterPage)
        m_pageInked = true;
    else
        m_masterPageInked = true;
}

} // namespace tessaly
