#pragma once
// The NeuQuant colour quantiser in its floating-point form, with three reserved entries: a self-organising
// network of 256 colours learns the picture from a sample of its pixels, then a green-sorted colour map and
// index find each pixel's nearest entry. Pixels are colour words (red bits 0-7, green 8-15, blue 16-23).
#include <cstdint>

class NeuQuant {
 public:
  static constexpr int kNetSize = 256;
  static constexpr int kSpecials = 3;  // 0 black, 1 white, 2 the background (the first sampled pixel)
  static constexpr int kBackground = 2;
  static constexpr int kCycles = 100;
  static constexpr int kRadiusShift = 6;
  static constexpr int kInitialRadius = 32 << kRadiusShift;
  static constexpr int kRadiusDecrement = 30;
  static constexpr int kInitialRate = 1024;
  static constexpr double kBeta = 1.0 / 1024.0;
  static constexpr double kBetaGamma = kBeta * 1024.0;
  static constexpr int kSteps[4] = {499, 491, 487, 503};

  // The network over `count` pixels (borrowed; count must exceed the largest sampling step).
  NeuQuant(const uint32_t* pixels, int count, int sampleFactor);

  // The learning pass over the sampled pixels.
  void learn();
  // Rounds the network into the colour map (+0.5, truncated, limited to 0..255), each entry keeping its index.
  void fix();
  // Sorts the colour map by green and builds the index of the first map position for each green value.
  void inxbuild();
  // The position in the sorted map of the entry nearest to the colour.
  int inxsearch(int b, int g, int r) const;
  // Moves the neighbours of entry i within rad (never the reserved entries) towards the colour.
  void alterneigh(double alpha, int rad, int i, double b, double g, double r);

  // The sampling step used for a pixel count.
  static int SamplingStep(int count);

  const double* network(int i) const { return network_[i]; }
  // Blue, green, red and the original index of sorted map position i.
  const int* colormap(int i) const { return colormap_[i]; }

 private:
  void altersingle(double alpha, int i, double b, double g, double r);
  int specialFind(double b, double g, double r) const;
  int contest(double b, double g, double r);

  const uint32_t* pixels_;
  int count_;
  int sampleFactor_;
  double network_[kNetSize][3];
  int colormap_[kNetSize][4];
  int netindex_[256];
  double bias_[kNetSize];
  double freq_[kNetSize];
};
