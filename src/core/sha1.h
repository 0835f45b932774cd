#pragma once
// SHA-1 message digest (FIPS 180-1).

struct SHA1Context {
  unsigned int Message_Digest[5];
  unsigned int Length_Low;   // message length in bits
  unsigned int Length_High;
  unsigned char Message_Block[64];
  int Message_Block_Index;
  int Computed;
  int Corrupted;
};

void SHA1Reset(SHA1Context* ctx);
// Feeds bytes. Feeding after the result, or a length that overflows 64 bits, marks the context corrupted
// and is ignored.
void SHA1Input(SHA1Context* ctx, unsigned char const* message, unsigned int length);
// Pads the message once; 1, or 0 when the context is corrupted. The digest is Message_Digest, each word
// written most significant byte first.
int SHA1Result(SHA1Context* ctx);
void SHA1PadMessage(SHA1Context* ctx);
void SHA1ProcessMessageBlock(SHA1Context* ctx);
