#pragma once

#include <QtGlobal>

#include <utility>

// Writing an observed member of a QObject: the value is stored and the member's one change
// signal is emitted only when the value differs from the old one by the type's own equality.
// Follow-up work that belongs to a member runs after the call, whether or not it changed.
namespace Observed {

template<class Owner, class T, class V>
bool assign(Owner *owner, T &member, V &&value, void (Owner::*changed)())
{
    if (member == value)
        return false;
    member = std::forward<V>(value);
    Q_EMIT(owner->*changed)();
    return true;
}

// For values without an equality of their own: every write notifies.
template<class Owner, class T, class V>
void assignAlways(Owner *owner, T &member, V &&value, void (Owner::*changed)())
{
    member = std::forward<V>(value);
    Q_EMIT(owner->*changed)();
}

}
