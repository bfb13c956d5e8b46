// The assembly selection tools of both add-ins: each works on the current model's component list
// and the selection buffer, component by component.
#pragma once

// Adds every component below the one selected component (for a part: every component of its
// parent assembly); 1.
int SelectChildren();
// Selects the parent of each selected component (the top assembly for a top-level one); 1.
int SelectParent();
// Selects exactly the listed components that were not selected; the status of freeing the list.
int SelectReverse();
// As SelectReverse, showing the components that were selected and hiding the newly selected
// ones; with regenerate, the current model is regenerated after each component shown again.
int SelectReverseHide(bool regenerate = false);
