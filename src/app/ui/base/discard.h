#pragma once

class QLayout;
class QWidget;

// How a view takes away child widgets it rebuilds: out of sight and out of its parent at once,
// so that neither the user nor a search of the parent's children meets an old row beside its
// new one; deleted once the events of the moment are handled (a row's own button may be what
// asked for the rebuild).
namespace Discard {

// Hides `widget`, takes it from its parent and deletes it later; null is let be.
void widget(QWidget *widget);
// Discards every widget of `layout` and of the layouts in it, and empties it.
void layoutItems(QLayout *layout);

}
