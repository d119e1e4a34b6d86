/*
 * Builds the fixed list that ties each sample's name and category to a function that draws it. The
 * list holds only function pointers; a drawing is made when an entry's build is called, and passes
 * through PageClipper on its way out. Numbers, names and category order must agree between
 * makeEntries, categories and categoryOf.
 */
#include "tools/cdrgen/samples/SampleCatalog.h"

#include "tools/cdrgen/samples/PageClipper.h"
#include "tools/cdrgen/samples/SampleCategories.h"

namespace tessaly::cdrgen::samples {

namespace {

constexpr int SamplesPerCategory = 10;

// Motifs are drawn freely past the page edge; the page shows them cut there.
template<Drawing (*Category)(int), int Index>
Drawing buildOne()
{
    return PageClipper::clipped(Category(Index));
}

template<Drawing (*Sample)()>
Drawing buildMenuSample()
{
    return PageClipper::clipped(Sample());
}

// SampleEntry::build takes no argument, so the index has to be a template argument; the fold
// creates one function per index and appends them in ascending order.
template<Drawing (*Category)(int), int... Index>
void addCategory(std::vector<SampleEntry> &entries, const std::string &name, int firstNumber,
                 std::integer_sequence<int, Index...>)
{
    (entries.push_back(SampleEntry{std::to_string(firstNumber + Index), name, &buildOne<Category, Index>}), ...);
}

std::vector<SampleEntry> makeEntries()
{
    std::vector<SampleEntry> entries;
    const auto ten = std::make_integer_sequence<int, SamplesPerCategory>{};
    addCategory<&autoSample>(entries, "auto", 1, ten);
    addCategory<&creativeSample>(entries, "creative", 11, ten);
    addCategory<&fashionSample>(entries, "fashion", 21, ten);
    addCategory<&flowerSample>(entries, "flowers", 31, ten);
    addCategory<&otherSample>(entries, "others", 41, ten);
    entries.push_back(SampleEntry{"Images/48", "", &buildMenuSample<&menuCarSample>});
    entries.push_back(SampleEntry{"Images/bird", "", &buildMenuSample<&menuBirdSample>});
    return entries;
}

} // namespace

const std::vector<SampleEntry> &SampleCatalog::entries()
{
    // Built on the first call and then kept, so the returned reference stays valid.
    static const std::vector<SampleEntry> all = makeEntries();
    return all;
}

const std::vector<std::string> &SampleCatalog::categories()
{
    static const std::vector<std::string> names{"auto", "creative", "fashion", "flowers", "others"};
    return names;
}

std::string SampleCatalog::categoryOf(int sampleNumber)
{
    if (sampleNumber < 1 || sampleNumber > SamplesPerCategory * int(categories().size()))
        return {};
    // Sample 10 gives 9 / 10 = 0, "auto"; sample 11 gives 1, "creative".
    return categories()[std::size_t((sampleNumber - 1) / SamplesPerCategory)];
}

} // namespace tessaly::cdrgen::samples
