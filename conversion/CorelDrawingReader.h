#pragma once

namespace librevenge {
class RVNGDrawingInterface;
class RVNGInputStream;
} // namespace librevenge

namespace tessaly {

// The one place that decides which of libcdr's readers takes a drawing:
// CorelDRAW drawings (.cdr) go to CDRDocument, Corel
// Presentation Exchange files (.cmx) to CMXDocument. Both paint through the
// same drawing interface, so everything after the reader is the same. The
// format is told by the content, never by the file's name. Stateless; any
// thread.
class CorelDrawingReader
{
public:
    enum class Format {
        None,                 // neither reader takes it
        Draw,                 // RIFF "CDR?" or a zip holding one
        PresentationExchange, // RIFF (or RIFX) "CMX?"
    };

    // Which reader takes the stream; None for anything else. Never throws.
    static Format formatOf(librevenge::RVNGInputStream &input);
    static bool isSupported(librevenge::RVNGInputStream &input);

    // Parses the stream into painter with the reader formatOf names; false
    // when no reader takes it or the reader fails. What the painter throws
    // passes through (a writer may end a parse early that way).
    static bool parse(librevenge::RVNGInputStream &input, librevenge::RVNGDrawingInterface &painter);
};

} // namespace tessaly
