/*
 * Walks a drawing by page, layer and shape and tallies what a reader should find in it. Each
 * top-level shape goes to visit, which descends into groups and adds to one shared DrawingFacts,
 * passing run texts on to addWords. Colours and words are sets, so repeats count once, while
 * bitmaps and texts count every object.
 */
#include "tests/cdrgen/DrawingFacts.h"

#include <cctype>
#include <cstdio>

namespace tessaly::cdrgen::test {

namespace {

void addWords(const std::string &text, std::set<std::string> *words)
{
    std::string word;
    // The added space ends the last word, which would otherwise be dropped.
    for (char c : text + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        // In the "C" locale the bytes of an accented letter split a word: "grüße\nfrom" yields
        // only "from", as "gr" and "e" are too short.
        if (word.size() >= 3)
            words->insert(word);
        word.clear();
    }
}

void visit(const Shape &shape, DrawingFacts *facts)
{
    switch (shape.kind) {
    case Shape::Kind::Group:
        for (const Shape &child : shape.children)
            visit(child, facts);
        return;
    case Shape::Kind::Bitmap:
        ++facts->bitmaps;
        return;
    case Shape::Kind::Text:
        ++facts->texts;
        for (const TextRun &run : shape.runs) {
            facts->solidColours.insert(colourText(run.color));
            addWords(run.text, &facts->words);
        }
        return;
    case Shape::Kind::ParagraphText:
        ++facts->texts;
        for (const TextParagraph &paragraph : shape.paragraphs) {
            for (const TextRun &run : paragraph.runs) {
                facts->solidColours.insert(colourText(run.color));
                addWords(run.text, &facts->words);
            }
        }
        return;
    default:
        if (shape.fill.kind == Fill::Kind::Solid)
            facts->solidColours.insert(colourText(shape.fill.color));
        return;
    }
}

} // namespace

std::string colourText(const Rgb &colour)
{
    // Room for '#', six hex digits and the closing NUL.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

DrawingFacts DrawingFacts::of(const Drawing &drawing)
{
    DrawingFacts facts;
    facts.pages = drawing.pages.size();
    for (const Page &page : drawing.pages)
        for (const Layer &layer : page.layers)
            for (const Shape &shape : layer.shapes)
                visit(shape, &facts);
    return facts;
}

} // namespace tessaly::cdrgen::test
