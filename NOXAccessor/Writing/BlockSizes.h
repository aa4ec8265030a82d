#pragma once
// The sizes of the blocks of a unit being written (entry 0 the header size,
// then the whole size of each block in order), with their running sum: the
// next block's offset is asked for at every append, so it is kept rather
// than summed over every earlier block.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <vector>

class BlockSizes {
public:
    using value_type = uint64_t;
    using const_iterator = std::vector<uint64_t>::const_iterator;
    using iterator = const_iterator;

    BlockSizes() = default;
    BlockSizes(std::initializer_list<uint64_t> sizes) : m_sizes(sizes), m_total(Sum(m_sizes)) {}
    template <typename Iterator>
    BlockSizes(Iterator first, Iterator last) : m_sizes(first, last), m_total(Sum(m_sizes))
    {
    }

    void push_back(uint64_t size)
    {
        m_sizes.push_back(size);
        m_total += size;
    }
    void pop_back()
    {
        m_total -= m_sizes.back();
        m_sizes.pop_back();
    }
    void clear()
    {
        m_sizes.clear();
        m_total = 0;
    }

    // The sum of all entries: where the next block goes.
    uint64_t Total() const { return m_total; }

    size_t size() const { return m_sizes.size(); }
    bool empty() const { return m_sizes.empty(); }
    uint64_t operator[](size_t index) const { return m_sizes[index]; }
    uint64_t back() const { return m_sizes.back(); }
    const_iterator begin() const { return m_sizes.begin(); }
    const_iterator end() const { return m_sizes.end(); }

    bool operator==(const BlockSizes& other) const { return m_sizes == other.m_sizes; }
    bool operator!=(const BlockSizes& other) const { return !(*this == other); }

private:
    static uint64_t Sum(const std::vector<uint64_t>& sizes)
    {
        return std::accumulate(sizes.begin(), sizes.end(), uint64_t{0});
    }

    std::vector<uint64_t> m_sizes;
    uint64_t m_total = 0;
};
