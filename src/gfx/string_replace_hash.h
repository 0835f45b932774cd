#pragma once
// The old text convention in which "#" stands for a line break and "\#" for a literal "#".

// Rewrites text in place ("#" becomes a line feed, "\#" becomes "#") and returns its length in
// characters. Data files of the newer tools keep their text unchanged; null gives 0.
int String_Replace_Hash(char* text);
