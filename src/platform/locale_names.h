#pragma once
// The user's language and country from the locale environment: the first entry of LANGUAGE, else LC_ALL,
// LC_MESSAGES, LANG (the first one set and not empty), read as language[_COUNTRY][.encoding][@modifier].
// "C", "POSIX" and no locale at all give "en" and no country. Both are read on first use and kept for the
// rest of the process: a later change of the environment is not seen.

// The language code ("pt" for pt_BR.UTF-8).
char const* GetLanguageString();
// The country code ("BR" for pt_BR.UTF-8); "" when the locale names none.
char const* GetRegionString();

// Splits one locale name into its language and country by the rule above.
void ParseLocaleName(char const* name, char* language, int languageSize, char* region, int regionSize);

// Forgets both cached answers, so the next call reads the environment again (tests).
void ResetLocaleNames();
