#pragma once
// Advancing an instance's image index once per step.
class CInstance;

// index += image speed (the layer model scales it by the sprite's playback speed, per game frame or per
// second of the game timer); past the last image it wraps once and the Animation End event runs. An
// instance without images (no sprite) neither wraps nor gets the event.
void Instance_Animate(CInstance* inst);
