#pragma once

#include <cstddef>
#include <vector>

namespace tessaly {

// Writes a deflate block holding `rows` copies of one row: a lead byte
// followed by `zeros` zero bytes. That is a PNG row filtered with UP under
// a row equal to it, and most rows of a painted page are one: written here
// directly, they cost a few bits each instead of passing every byte
// through zlib and its checksum.
//
// The block stands alone (it refers to nothing before it), is not the
// last of its stream, and ends on a byte boundary (with an empty stored
// block when needed), so it can be placed between the flushed pieces of a
// raw deflate stream.
//
// Each row is encoded as the lead byte, one zero, and the remaining zeros
// as copies of the byte before (distance 1), 258 at a time. The block's
// own Huffman code is built for just those few symbols.
//
// Stateless; any thread.
class ZeroRowsBlock
{
public:
    // The block's bytes; empty when `rows` is 0.
    static std::vector<unsigned char> encode(unsigned char lead, std::size_t zeros, std::size_t rows);

    // The Adler-32 checksum (as zlib and PNG keep it) of `adler` extended
    // by the same rows, without touching their bytes.
    static unsigned long adler32(unsigned long adler, unsigned char lead, std::size_t zeros, std::size_t rows);
};

} // namespace tessaly
