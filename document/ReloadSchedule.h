#pragma once

namespace tessaly {

// When a drawing shown is read again after its file changed on disk: at
// most one reading at a time, and changes noticed while one runs (an
// editor saving in several steps, a copy still being written) are folded
// into a single further reading once it ends, so a burst of changes never
// queues a reading per change and the last version is always the one shown.
class ReloadSchedule
{
public:
    // The file changed: true when a reading should start now.
    bool changeNoticed();
    // The reading ended (read or not): true when another should start at
    // once, because the file changed meanwhile.
    bool readingEnded();
    bool isReading() const { return m_reading; }

private:
    bool m_reading = false;
    bool m_changedMeanwhile = false;
};

} // namespace tessaly
