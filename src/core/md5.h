#pragma once
// MD5 message digest (RFC 1321).

struct MD5_CTX {
  unsigned int i[2];          // message length in bits, low word first
  unsigned int buf[4];        // state
  unsigned char in[64];       // input block being filled
  unsigned char digest[16];   // filled by MD5Final
};

void MD5Init(MD5_CTX* ctx);
void MD5Update(MD5_CTX* ctx, unsigned char* input, unsigned int length);
// Pads the message and stores the 16-byte digest in ctx->digest.
void MD5Final(MD5_CTX* ctx);
// The 64-step compression of one 16-word block into the state.
void Transform(unsigned int* state, unsigned int* block);
