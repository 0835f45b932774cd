// The Linux back end of advertising and store rating: nothing to serve.
#include "platform/ad_hooks.h"

#include "core/text_block.h"

void EnableAdServing(int, int, int) {}
void DisableAdServing(int) {}
void MoveAd(int, int, int) {}
void AdsSetup(char const*) {}
void AdsEvent(char const*) {}
void AdsPreload(char const*) {}
void LeaveRating(char const*, char const*, char const*, char const*) {}
int AdDisplayWidth(int) { return 0; }
int AdDisplayHeight(int) { return 0; }

char* Wexo_OF_AcceptChallenge() { return NewTextBlock("", 0); }
void Wexo_OF_SendChallengeResult(int, char const*) {}
