#pragma once
// Particles' part of loading a game: the data file's own images of the particle shapes, looked up among its
// embedded images after they are read.
void Part_SetupEmbeddedImages();
