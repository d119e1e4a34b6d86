#pragma once

#include <cstddef>
#include <deque>

namespace tessaly {

// Descriptors a worker passed along with its records (SCM_RIGHTS), owned
// here in the order they came until a record claims one; whatever is left
// is closed when the queue goes. Move-only; one thread at a time.
class DescriptorQueue
{
public:
    DescriptorQueue() = default;
    ~DescriptorQueue();
    DescriptorQueue(DescriptorQueue &&other) noexcept;
    DescriptorQueue &operator=(DescriptorQueue &&other) noexcept;
    DescriptorQueue(const DescriptorQueue &) = delete;
    DescriptorQueue &operator=(const DescriptorQueue &) = delete;

    // Takes ownership of `descriptor`.
    void push(int descriptor);
    // Moves every descriptor of `other` behind these.
    void append(DescriptorQueue &&other);
    // The oldest descriptor, now the caller's; -1 when there is none.
    int take();
    std::size_t size() const { return m_descriptors.size(); }
    bool isEmpty() const { return m_descriptors.empty(); }
    // Closes every descriptor still held.
    void clear();

private:
    std::deque<int> m_descriptors;
};

} // namespace tessaly
