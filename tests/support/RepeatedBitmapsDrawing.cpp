/*
 * Builds a drawing in which some bitmaps are stored once and placed several times. Each picture is
 * generated from its list index and added to the builder once; a list of placements then refers to
 * the returned numbers, and that list is laid out in a grid over the pages.
 */
#include "tests/support/RepeatedBitmapsDrawing.h"

#include "tools/cdrgen/DrawingBuilder.h"

#include <cstdint>

namespace tessaly::test {

namespace {

// A pattern that differs from every other seed's in every row.
cdrgen::Image pattern(int width, int height, int seed)
{
    cdrgen::Image image;
    image.width = width;
    image.height = height;
    image.rgb.reserve(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The sums wrap modulo 256 in the cast. In column 0 red is just y for every seed, so
            // the seed terms in green and blue are what keep the rows of different pictures apart
            // there.
            image.rgb.push_back(std::uint8_t(x * (seed + 1) + y));
            image.rgb.push_back(std::uint8_t(y * 3 + seed * 29));
            image.rgb.push_back(std::uint8_t((x ^ y) + seed * 7));
        }
    }
    return image;
}

} // namespace

QList<int> RepeatedBitmaps::dozenUses()
{
    QList<int> uses;
    for (int count : {2, 1, 3, 1, 2, 1, 1, 3, 2, 1, 1, 2})
        uses.append(count);
    return uses;
}

cdrgen::Drawing repeatedBitmapsDrawing(const RepeatedBitmaps &layout)
{
    cdrgen::DrawingBuilder builder;
    QList<int> images;
    for (int seed = 0; seed < layout.uses.size(); ++seed)
        images.append(builder.addImage(pattern(layout.width, layout.height, seed)));

    // First uses in list order, then the repeats; half of them on each page.
    QList<int> placements = images;
    // Round 1 adds the pictures used more than once and round 2 those used three times: the
    // default list gives 12 + 6 + 2 = 20 placements. A count above 3 still gives three, and a
    // count of 0 gives one.
    for (int round = 1; round < 3; ++round)
        for (int index = 0; index < images.size(); ++index)
            if (layout.uses[index] > round)
                placements.append(images[index]);
    constexpr int PerRow = 4;
    // Rounds up, so an odd count puts the extra picture on the first page: 5 placements split 3
    // and 2. An empty list gives 0 here, but then the loop that divides by it never runs.
    const int perPage = int(placements.size() + 1) / 2;
    for (int at = 0; at < placements.size(); ++at) {
        const int onPage = at % perPage;
        if (onPage == 0)
            builder.addPage(210, 297);
        // Columns start 48 apart, so the fourth ends at 10 + 144 + 45 = 199, within the page width
        // of 210.
        builder.bitmap(placements[at], 10.0 + 48.0 * (onPage % PerRow), 10.0 + 36.0 * (onPage / PerRow), 45.0, 30.0);
    }
    return builder.takeDrawing();
}

} // namespace tessaly::test
