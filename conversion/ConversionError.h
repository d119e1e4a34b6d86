#pragma once

#include <QString>

namespace tessaly {

// An error as the conversion reports it: a domain, a number and a text a
// person can read. The description is what the user is shown.
struct ConversionError
{
    QString domain;
    int code = 0;
    QString description;

    bool isSet() const { return code != 0 || !description.isEmpty(); }
};

} // namespace tessaly
