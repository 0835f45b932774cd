#pragma once
// The numbering of the renderer's fixed-function states: 36 render states and, for each of the 8 texture
// stages, 10 sampler states. Values are 32-bit words; float-valued states hold the float's bit pattern.
#include <cstdint>

enum eRenderState : int32_t {
  eRS_Unused0 = 0,
  eRS_ZEnable = 1,           // depth test
  eRS_FillMode = 2,          // recorded only
  eRS_ShadeMode = 3,         // 1 flat, 2 smooth; recorded only
  eRS_ZWriteEnable = 4,      // depth write
  eRS_AlphaTestEnable = 5,   // alpha test (built-in shader variant)
  eRS_SrcBlend = 6,          // blend factor codes below
  eRS_DestBlend = 7,
  eRS_CullMode = 8,          // 0 none, 1 clockwise, 2 counter-clockwise
  eRS_ZFunc = 9,             // comparison codes below
  eRS_AlphaRef = 10,         // 0..255
  eRS_AlphaFunc = 11,        // recorded only
  eRS_AlphaBlendEnable = 12,
  eRS_FogEnable = 13,
  eRS_Unused14 = 14,
  eRS_FogColor = 15,         // colour word
  eRS_FogTableMode = 16,     // recorded only
  eRS_FogStart = 17,         // float bits
  eRS_FogEnd = 18,           // float bits
  eRS_Unused19 = 19,
  eRS_RangeFogEnable = 20,   // recorded only
  eRS_Lighting = 21,
  eRS_Unused22 = 22,
  eRS_FogVertexMode = 23,    // recorded only
  eRS_ColorWriteEnable = 24, // 1 red, 2 green, 4 blue, 8 alpha
  eRS_StencilEnable = 25,
  eRS_StencilFail = 26,      // stencil operation codes below
  eRS_StencilZFail = 27,
  eRS_StencilPass = 28,
  eRS_StencilFunc = 29,
  eRS_StencilRef = 30,
  eRS_StencilMask = 31,
  eRS_StencilWriteMask = 32,
  eRS_SeparateAlphaBlendEnable = 33,  // recorded only: alpha factors always come from 34 and 35
  eRS_SrcBlendAlpha = 34,
  eRS_DestBlendAlpha = 35,
  eRS_MAX = 36
};

enum eSamplerState : int32_t {
  eSS_MagFilter = 0,  // 0 point, 1 linear, 2 anisotropic
  eSS_MinFilter = 1,
  eSS_AddressU = 2,   // 0 repeat, 1 clamp
  eSS_AddressV = 3,
  eSS_MipFilter = 4,
  eSS_MinMip = 5,     // float bits
  eSS_MaxMip = 6,     // float bits
  eSS_MipBias = 7,    // float bits
  eSS_MaxAniso = 8,
  eSS_MipEnable = 9,  // eMipEnable
  eSS_MAX = 10
};

// Mipmapping of a stage; -1 is passed internally for "no mipmaps".
enum eMipEnable : int32_t { eMipEnable_None = -1, eMipEnable_Off = 0, eMipEnable_On = 1, eMipEnable_MarkedOnly = 2 };

constexpr int kTextureStages = 8;
constexpr int kSamplerStatesTotal = kTextureStages * eSS_MAX;

// Blend factor codes: 1 zero, 2 one, 3 source colour, 4 one minus source colour, 5 source alpha, 6 one minus
// source alpha, 7 destination alpha, 8 one minus destination alpha, 9 destination colour, 10 one minus
// destination colour, 11 source alpha saturated.
// Comparison codes: 1 never, 2 less, 3 equal, 4 less or equal, 5 greater, 6 not equal, 7 greater or equal,
// anything else always.
// Stencil operation codes: 1 keep, 2 zero, 3 replace, 4 and 7 increment, 5 and 8 decrement, 6 invert,
// anything else keep.
