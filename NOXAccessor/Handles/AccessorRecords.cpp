/*
 * Orders frame positions lexicographically, a later component counting only when the earlier ones
 * tie: (1, 0, 0) is greater than (0, 9, 9).
 */
#include "NOXAccessor/Handles/AccessorRecords.h"

bool CTzlIdx::IsGreaterThan(const CTzlIdx& other) const
{
    if (m_t != other.m_t) {
        return m_t > other.m_t;
    }
    if (m_z != other.m_z) {
        return m_z > other.m_z;
    }
    return m_lambda > other.m_lambda;
}

bool CTzlIdx::IsEqualTo(const CTzlIdx& other) const
{
    return m_t == other.m_t && m_z == other.m_z && m_lambda == other.m_lambda;
}

bool CTzlIdx::IsGreaterThanOrEqualTo(const CTzlIdx& other) const
{
    return IsGreaterThan(other) || IsEqualTo(other);
}
