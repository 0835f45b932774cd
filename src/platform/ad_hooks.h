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

// Challenges between players of an online service: none is ever pending on the desktop. Accepting gives a
// new memory-manager copy of the pending challenge's text (always empty; freed by the caller); sending a
// result does nothing.
char* Wexo_OF_AcceptChallenge();
void Wexo_OF_SendChallengeResult(int result, char const* text);
