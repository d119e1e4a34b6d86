/*
 * Keeps readings from overlapping: changes noticed during a reading, however many, lead to one
 * further reading, which the caller starts when readingEnded() returns true.
 */
#include "document/ReloadSchedule.h"

namespace tessaly {

bool ReloadSchedule::changeNoticed()
{
    if (m_reading) {
        m_changedMeanwhile = true;
        return false;
    }
    m_reading = true;
    return true;
}

bool ReloadSchedule::readingEnded()
{
    if (!m_changedMeanwhile) {
        m_reading = false;
        return false;
    }
    m_changedMeanwhile = false;
    return true; // still reading: the next one starts
}

} // namespace tessaly
