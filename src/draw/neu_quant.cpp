/*
 * Runs the quantiser in the order a caller must follow. The constructor seeds the network, learn
 * adapts it to sampled pixels, fix rounds it into colormap_, and inxbuild sorts the map by green
 * and fills netindex_; only after all of these does inxsearch return meaningful positions. learn
 * matches each pixel against the reserved entries exactly, and only otherwise runs contest, whose
 * frequency and bias terms let rarely chosen entries win. Updates then spread over a neighbourhood
 * that shrinks as learning goes on. The reserved entries are never moved by altersingle or
 * alterneigh.
 */
#include "draw/neu_quant.h"

#include <cfloat>
#include <cstdlib>

NeuQuant::NeuQuant(const uint32_t* pixels, int count, int sampleFactor)
    : pixels_(pixels), count_(count), sampleFactor_(sampleFactor), colormap_{}, netindex_{} {
  for (int j = 0; j < 3; ++j) {
    network_[0][j] = 0.0;
    network_[1][j] = 255.0;
    network_[2][j] = 255.0;  // replaced by the first sampled pixel
  }
  for (int i = kSpecials; i < kNetSize; ++i) {
    // A grey ramp over the non-reserved entries: entry 3 starts at 0, and entry 255 at
    // 255*252/253, about 254.
    const double grey = (255.0 * (i - kSpecials)) / (kNetSize - kSpecials);
    for (double& channel : network_[i]) channel = grey;
  }
  for (int i = 0; i < kNetSize; ++i) {
    // Equal frequencies and zero bias make the first contests depend on distance alone.
    freq_[i] = 1.0 / kNetSize;
    bias_[i] = 0.0;
  }
}

// The steps are primes, so a step that does not divide count visits every position before it
// repeats. For example, count 499*1000 skips 499 and returns 491.
int NeuQuant::SamplingStep(int count) {
  for (int i = 0; i < 3; ++i)
    if (count % kSteps[i] != 0) return kSteps[i];
  return kSteps[3];
}

// An exact match with black, white or the background; -1 sends the pixel on to contest.
int NeuQuant::specialFind(double b, double g, double r) const {
  for (int i = 0; i < kSpecials; ++i)
    if (network_[i][0] == b && network_[i][1] == g && network_[i][2] == r) return i;
  return -1;
}

// Only non-reserved entries compete, using city-block distance. The entry closest by plain
// distance has its frequency raised and its bias lowered, but the function returns the best entry
// after the bias is subtracted. During the scan every entry's frequency decays by kBeta and its
// bias grows by kBetaGamma (here 1.0) times that decayed frequency.
int NeuQuant::contest(double b, double g, double r) {
  double bestd = DBL_MAX;
  double bestbiasd = DBL_MAX;
  int bestpos = -1;
  int bestbiaspos = -1;
  for (int i = kSpecials; i < kNetSize; ++i) {
    const double* n = network_[i];
    const double dist = std::abs(n[0] - b) + std::abs(n[1] - g) + std::abs(n[2] - r);
    if (dist < bestd) {
      bestd = dist;
      bestpos = i;
    }
    const double biasdist = dist - bias_[i];
    if (biasdist < bestbiasd) {
      bestbiasd = biasdist;
      bestbiaspos = i;
    }
    freq_[i] -= kBeta * freq_[i];
    bias_[i] += kBetaGamma * freq_[i];
  }
  // bestpos is always set, because any finite distance is below DBL_MAX.
  freq_[bestpos] += kBeta;
  bias_[bestpos] -= kBetaGamma;
  return bestbiaspos;
}

// Moves entry i the fraction alpha of the way towards the colour; with alpha 1 it lands exactly on
// the colour.
void NeuQuant::altersingle(double alpha, int i, double b, double g, double r) {
  double* n = network_[i];
  n[0] -= alpha * (n[0] - b);
  n[1] -= alpha * (n[1] - g);
  n[2] -= alpha * (n[2] - r);
}

// The clamps keep k above kSpecials-1 and j below kNetSize, so the neighbours reached are entries
// kSpecials..255 at distances up to rad-1.
void NeuQuant::alterneigh(double alpha, int rad, int i, double b, double g, double r) {
  int lo = i - rad;
  if (lo < kSpecials - 1) lo = kSpecials - 1;
  int hi = i + rad;
  if (hi > kNetSize) hi = kNetSize;
  int j = i + 1;
  int k = i - 1;
  int q = 0;
  while (j < hi || k > lo) {
    // q starts at 0, so the nearest neighbours get the full alpha. With rad 4, distances 1, 2 and
    // 3 get alpha, 15/16 alpha and 12/16 alpha.
    const double a = (alpha * (rad * rad - q * q)) / (rad * rad);
    ++q;
    if (j < hi) {
      double* p = network_[j++];
      p[0] -= a * (p[0] - b);
      p[1] -= a * (p[1] - g);
      p[2] -= a * (p[2] - r);
    }
    if (k > lo) {
      double* p = network_[k--];
      p[0] -= a * (p[0] - b);
      p[1] -= a * (p[1] - g);
      p[2] -= a * (p[2] - r);
    }
  }
}

void NeuQuant::learn() {
  // A larger sample factor slows the decay of the rate: factor 1 gives 30, factor 10 gives 33.
  const int rateDecrement = 30 + (sampleFactor_ - 1) / 3;
  const int samples = count_ / sampleFactor_;
  // At least one: frames of a few thousand pixels would otherwise update "every 0 samples".
  int delta = samples / kCycles;
  if (delta < 1) delta = 1;
  int alpha = kInitialRate;
  int radius = kInitialRadius;
  // The radius is kept scaled by 64, so 2048 gives rad 32. A rad of 1 becomes 0, which stops
  // neighbour updates.
  int rad = radius >> kRadiusShift;
  if (rad <= 1) rad = 0;
  const int step = SamplingStep(count_);
  int pos = 0;
  for (int i = 0; i < samples;) {
    const uint32_t p = pixels_[pos];
    const double b = (p >> 16) & 0xFF;
    const double g = (p >> 8) & 0xFF;
    const double r = p & 0xFF;
    // The first sampled pixel becomes the background entry before it is matched, so specialFind
    // catches it and it teaches nothing.
    if (i == 0) {
      network_[kBackground][0] = b;
      network_[kBackground][1] = g;
      network_[kBackground][2] = r;
    }
    int j = specialFind(b, g, r);
    if (j < 0) j = contest(b, g, r);
    if (j >= kSpecials) {
      // alpha runs from kInitialRate (a fraction of 1.0) downwards.
      const double a = static_cast<double>(alpha) / kInitialRate;
      altersingle(a, j, b, g, r);
      if (rad > 0) alterneigh(a, rad, j, b, g, r);
    }
    pos += step;
    while (pos >= count_) pos -= count_;
    ++i;
    // Every delta samples the rate and radius shrink. For example, radius 2048 loses 2048/30 = 68,
    // becoming 1980, which gives rad 30.
    if (i % delta == 0) {
      alpha -= alpha / rateDecrement;
      radius -= radius / kRadiusDecrement;
      rad = radius >> kRadiusShift;
      if (rad <= 1) rad = 0;
    }
  }
}

void NeuQuant::fix() {
  for (int i = 0; i < kNetSize; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Adding 0.5 then truncating rounds non-negative values to the nearest integer; negatives
      // are clamped to 0 afterwards.
      int x = static_cast<int>(0.5 + network_[i][j]);
      if (x < 0) x = 0;
      if (x > 255) x = 255;
      colormap_[i][j] = x;
    }
    colormap_[i][3] = i;
  }
}

// A selection sort on green that swaps all four columns, so column 3 keeps the network index. When
// the green value changes at position i, the previous green gets the midpoint of its run, and
// skipped greens get i. For example, if the smallest green is 5, greens 0..4 all map to position
// 0. After the loop, the last run gets its midpoint with 255, and all higher greens map to 255.
void NeuQuant::inxbuild() {
  int previouscol = 0;
  int startpos = 0;
  for (int i = 0; i < kNetSize; ++i) {
    int* p = colormap_[i];
    int smallpos = i;
    int smallval = p[1];
    for (int j = i + 1; j < kNetSize; ++j) {
      if (colormap_[j][1] < smallval) {
        smallpos = j;
        smallval = colormap_[j][1];
      }
    }
    if (i != smallpos) {
      int* q = colormap_[smallpos];
      for (int c = 0; c < 4; ++c) {
        const int t = q[c];
        q[c] = p[c];
        p[c] = t;
      }
    }
    if (smallval != previouscol) {
      netindex_[previouscol] = (startpos + i) >> 1;
      for (int j = previouscol + 1; j < smallval; ++j) netindex_[j] = i;
      previouscol = smallval;
      startpos = i;
    }
  }
  const int maxnetpos = kNetSize - 1;
  netindex_[previouscol] = (startpos + maxnetpos) >> 1;
  for (int j = previouscol + 1; j < 256; ++j) netindex_[j] = maxnetpos;
}

// Searches outward both ways from netindex_[g]. Because the map is sorted by green, a direction
// stops once the green difference alone reaches the best full distance. The start of 1000 exceeds
// the largest possible distance of 765, so the first entry considered always becomes the best. The
// result is a sorted position; colormap(p)[3] gives the network index.
int NeuQuant::inxsearch(int b, int g, int r) const {
  int bestd = 1000;
  int best = -1;
  // The full distance of map position p, whose green difference alone is `dist`, kept when it is the best.
  auto consider = [&](int p, int dist) {
    const int* e = colormap_[p];
    if (dist < 0) dist = -dist;
    dist += std::abs(e[0] - b);
    // Red is skipped once the green and blue differences already match or exceed the best
    // distance.
    if (dist >= bestd) return;
    dist += std::abs(e[2] - r);
    if (dist < bestd) {
      bestd = dist;
      best = p;
    }
  };
  int i = netindex_[g];
  int j = i - 1;
  while (i < kNetSize || j >= 0) {
    if (i < kNetSize) {
      const int dist = colormap_[i][1] - g;
      if (dist >= bestd) {
        i = kNetSize;
      } else {
        consider(i, dist);
        ++i;
      }
    }
    if (j >= 0) {
      const int dist = g - colormap_[j][1];
      if (dist >= bestd) {
        j = -1;
      } else {
        consider(j, dist);
        --j;
      }
    }
  }
  return best;
}
