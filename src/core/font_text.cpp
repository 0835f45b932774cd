/*
 * Stands in for font-description parsing by only showing a message.
 */
#include "core/font_text.h"

#include "os/message.h"

void StringToFont(char const*, TFont&) { ShowMessage("StringToFont() not implemented yet"); }
