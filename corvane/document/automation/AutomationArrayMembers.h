#pragma once
// The array members of the automation table, shared by their two source files: the double members and
// the scan data (AutomationDoubleArrays.cpp), the integer members (AutomationIntegerArrays.cpp).

#include "corvane/document/automation/AutomationTable.h"

#include <optional>

namespace corvane::automation {

using Args = std::vector<AutomationValue>;

AutomationValue GetDoubleArray(AutomationCall& c, Args& a);
AutomationValue SetDoubleArray(AutomationCall& c, Args& a);
AutomationValue GetScanData(AutomationCall& c, Args& a);
AutomationValue GetIntegerArray(AutomationCall& c, Args& a);
AutomationValue SetIntegerArray(AutomationCall& c, Args& a);

// The filled array of a get member: `count` zeros, or nothing when count lies outside
// 1..kMaxAutomationArray (the member then answers 1, as for an array that cannot be locked).
template <class T> std::vector<T>* PrepareFilled(AutomationValue& slot, int32_t count)
{
    if (count < 1 || count > kMaxAutomationArray)
        return nullptr;
    slot = std::vector<T>(size_t(count), T(0));
    return &std::get<std::vector<T>>(slot);
}

// How many elements of a passed array a set member may read: the smaller of count and its length.
template <class T> int32_t ReadableCount(const AutomationValue& slot, int32_t count)
{
    const size_t length = std::get<std::vector<T>>(slot).size();
    if (count < 0)
        return 0;
    return size_t(count) < length ? count : int32_t(length);
}

// A double from a client rounded as the members read small integers (value + 0.1, truncated), when
// the result lies within lo..hi; nothing for values outside (NaN included).
std::optional<int32_t> IntegerWithin(double value, int32_t lo, int32_t hi);

} // namespace corvane::automation
