#pragma once
// The generational collector of script objects.
class QJObjectBase;

// Write barrier: a reference to `value` is being stored into `holder`.
void DeterminePotentialRoot(QJObjectBase* holder, QJObjectBase* value);
