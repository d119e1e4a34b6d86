/*
 * Holds open descriptors first in, first out, so that each is either handed out by take() or
 * closed here, once.
 */
#include "worker/DescriptorQueue.h"

#include <unistd.h>

#include <utility>

namespace tessaly {

DescriptorQueue::~DescriptorQueue()
{
    clear();
}

// The exchange leaves the source empty, so its destructor closes nothing that moved.
DescriptorQueue::DescriptorQueue(DescriptorQueue &&other) noexcept
    : m_descriptors(std::exchange(other.m_descriptors, {}))
{
}

DescriptorQueue &DescriptorQueue::operator=(DescriptorQueue &&other) noexcept
{
    // Without this test, a self-move would close the queue's own descriptors.
    if (this != &other) {
        clear();
        m_descriptors = std::exchange(other.m_descriptors, {});
    }
    return *this;
}

void DescriptorQueue::push(int descriptor)
{
    if (descriptor >= 0)
        m_descriptors.push_back(descriptor);
}

void DescriptorQueue::append(DescriptorQueue &&other)
{
    for (int descriptor : other.m_descriptors)
        m_descriptors.push_back(descriptor);
    // Ownership has moved; left in place, these would be closed again by the other queue.
    other.m_descriptors.clear();
}

int DescriptorQueue::take()
{
    if (m_descriptors.empty())
        return -1;
    const int descriptor = m_descriptors.front();
    m_descriptors.pop_front();
    return descriptor;
}

void DescriptorQueue::clear()
{
    for (int descriptor : m_descriptors)
        ::close(descriptor);
    m_descriptors.clear();
}

} // namespace tessaly
