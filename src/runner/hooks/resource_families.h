#pragma once
// Gathers the resource kinds of the module table's records (runner/module_table.h) and hands them to the
// floors that use them: the code floor the tables a constant can name and the lines of the resource count
// dump, the object model's resource object its families (each kind with names fills its slot). Today's kinds
// keep their places in each list; a kind the lists do not name comes after them, in table order.
void INITIALIZE_ResourceFamilies();
