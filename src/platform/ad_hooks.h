#pragma once
// The advertising and store-rating back end behind the advertising built-ins. The desktop serves no
// advertisements and has no store page: the actions do nothing and the display sizes are 0.

void EnableAdServing(int x, int y, int slot);
void DisableAdServing(int slot);
void MoveAd(int x, int y, int slot);
void AdsSetup(char const* text);
void AdsEvent(char const* text);
void AdsPreload(char const* text);
void LeaveRating(char const* text, char const* yes, char const* no, char const* url);
int AdDisplayWidth(int slot);
int AdDisplayHeight(int slot);
