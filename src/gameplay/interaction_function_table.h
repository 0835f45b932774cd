#pragma once
// Registration of the interaction family: the message, question, entry, splash, show, high-score and file
// dialog entries and the keyboard, mouse and joystick checks (112 rows). InitInteractionFunctions first sets
// the window caption to the game's display name, registers the rows in order, then the gesture entries.
#include "code/function_table.h"

constexpr int INTERACTION_FUNCTION_COUNT = 112;
extern const ConditionalRegistration g_InteractionFunctionRegistrations[INTERACTION_FUNCTION_COUNT];

