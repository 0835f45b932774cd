#pragma once
// Particles' part of loading a game: the built-in effect images taken from the embedded images. Least form
// until particles are built.
void Part_SetupEmbeddedImages();
