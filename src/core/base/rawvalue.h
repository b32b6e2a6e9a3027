#pragma once

#include <array>
#include <optional>

// Enumerations with raw values: each enumeration E declares
//   template <> struct EnumCases<E> { static constexpr std::array all{...}; };
// and a free function rawValue(E). fromRawValue<E>(raw) then gives the case whose raw value
// equals `raw` exactly, or no value.
template<class E>
struct EnumCases;

template<class E, class Raw>
std::optional<E> fromRawValue(const Raw &raw)
{
    for (E value : EnumCases<E>::all) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
