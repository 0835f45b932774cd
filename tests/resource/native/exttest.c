/* The native library of the extension tests (libexttest.so): one exported function per call shape, and a few
 * functions that show how results, text buffers and the callback block are handled.
 *
 * Mixed shapes (up to 4 arguments) are named shape_<signature>: the units digit is 1 for a number result and
 * 2 for a text result, the digit at 10^(i+1) is 1 when argument i is a number and 2 when it is a text.
 * Number-only shapes (5 to 16 arguments) are numbers_<count>_<1 number result, 2 text result>.
 *
 * What every shape returns follows from its arguments, in order, argument i counted from 1:
 * - a number result: the sum of i * part, where a number's part is itself, a text's part is 1000 * its
 *   length plus its first byte, and a null text's part is -7;
 * - a text result: "[" then per argument "n<number as %g>," or "t<text>," ("t(null)," for a null text),
 *   then "]", in a buffer the library overwrites on the next such call. */
#include <pthread.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

typedef double N;
typedef const char* T;
#define NUM_T double
#define TXT_T const char*

struct acc {
  int index;
  double sum;
  size_t length;
  char text[1024];
};

static char s_result[1100];

static void append(struct acc* a, const char* piece) {
  const size_t n = strlen(piece);
  if (a->length + n + 1 >= sizeof a->text) return;
  memcpy(a->text + a->length, piece, n + 1);
  a->length += n;
}

static void add_num(struct acc* a, double v) {
  char piece[64];
  a->sum += ++a->index * v;
  snprintf(piece, sizeof piece, "n%g,", v);
  append(a, piece);
}

static void add_text(struct acc* a, const char* t) {
  a->sum += ++a->index * (t == NULL ? -7.0 : 1000.0 * (double)strlen(t) + (unsigned char)t[0]);
  append(a, "t");
  append(a, t == NULL ? "(null)" : t);
  append(a, ",");
}

#define ADD(a, x) _Generic((x), double: add_num, const char*: add_text)(a, x)

static double NUM_END(struct acc* a) { return a->sum; }
static const char* TXT_END(struct acc* a) {
  snprintf(s_result, sizeof s_result, "[%s]", a->text);
  return s_result;
}

#define S0(sig, R) \
  R##_T shape_##sig(void) { struct acc a = {0}; return R##_END(&a); }
#define S1(sig, R, A0) \
  R##_T shape_##sig(A0 a0) { struct acc a = {0}; ADD(&a, a0); return R##_END(&a); }
#define S2(sig, R, A0, A1) \
  R##_T shape_##sig(A0 a0, A1 a1) { struct acc a = {0}; ADD(&a, a0); ADD(&a, a1); return R##_END(&a); }
#define S3(sig, R, A0, A1, A2)                                  \
  R##_T shape_##sig(A0 a0, A1 a1, A2 a2) {                      \
    struct acc a = {0};                                         \
    ADD(&a, a0); ADD(&a, a1); ADD(&a, a2);                      \
    return R##_END(&a);                                         \
  }
#define S4(sig, R, A0, A1, A2, A3)                              \
  R##_T shape_##sig(A0 a0, A1 a1, A2 a2, A3 a3) {               \
    struct acc a = {0};                                         \
    ADD(&a, a0); ADD(&a, a1); ADD(&a, a2); ADD(&a, a3);         \
    return R##_END(&a);                                         \
  }

/* The 62 mixed shapes: S<count>(signature, result, argument types). */
S0(1, NUM)
S0(2, TXT)
S1(11, NUM, N)
S1(12, TXT, N)
S1(21, NUM, T)
S1(22, TXT, T)
S2(111, NUM, N, N)
S2(112, TXT, N, N)
S2(121, NUM, T, N)
S2(122, TXT, T, N)
S2(211, NUM, N, T)
S2(212, TXT, N, T)
S2(221, NUM, T, T)
S2(222, TXT, T, T)
S3(1111, NUM, N, N, N)
S3(1112, TXT, N, N, N)
S3(1121, NUM, T, N, N)
S3(1122, TXT, T, N, N)
S3(1211, NUM, N, T, N)
S3(1212, TXT, N, T, N)
S3(1221, NUM, T, T, N)
S3(1222, TXT, T, T, N)
S3(2111, NUM, N, N, T)
S3(2112, TXT, N, N, T)
S3(2121, NUM, T, N, T)
S3(2122, TXT, T, N, T)
S3(2211, NUM, N, T, T)
S3(2212, TXT, N, T, T)
S3(2221, NUM, T, T, T)
S3(2222, TXT, T, T, T)
S4(11111, NUM, N, N, N, N)
S4(11112, TXT, N, N, N, N)
S4(11121, NUM, T, N, N, N)
S4(11122, TXT, T, N, N, N)
S4(11211, NUM, N, T, N, N)
S4(11212, TXT, N, T, N, N)
S4(11221, NUM, T, T, N, N)
S4(11222, TXT, T, T, N, N)
S4(12111, NUM, N, N, T, N)
S4(12112, TXT, N, N, T, N)
S4(12121, NUM, T, N, T, N)
S4(12122, TXT, T, N, T, N)
S4(12211, NUM, N, T, T, N)
S4(12212, TXT, N, T, T, N)
S4(12221, NUM, T, T, T, N)
S4(12222, TXT, T, T, T, N)
S4(21111, NUM, N, N, N, T)
S4(21112, TXT, N, N, N, T)
S4(21121, NUM, T, N, N, T)
S4(21122, TXT, T, N, N, T)
S4(21211, NUM, N, T, N, T)
S4(21212, TXT, N, T, N, T)
S4(21221, NUM, T, T, N, T)
S4(21222, TXT, T, T, N, T)
S4(22111, NUM, N, N, T, T)
S4(22112, TXT, N, N, T, T)
S4(22121, NUM, T, N, T, T)
S4(22122, TXT, T, N, T, T)
S4(22211, NUM, N, T, T, T)
S4(22212, TXT, N, T, T, T)
S4(22221, NUM, T, T, T, T)
S4(22222, TXT, T, T, T, T)

/* The 24 number-only shapes: numbers_<count>_<1 number result | 2 text result>. */
NUM_T numbers_5_1(N a0, N a1, N a2, N a3, N a4) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4);
  return NUM_END(&a);
}
TXT_T numbers_5_2(N a0, N a1, N a2, N a3, N a4) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4);
  return TXT_END(&a);
}
NUM_T numbers_6_1(N a0, N a1, N a2, N a3, N a4, N a5) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5);
  return NUM_END(&a);
}
TXT_T numbers_6_2(N a0, N a1, N a2, N a3, N a4, N a5) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5);
  return TXT_END(&a);
}
NUM_T numbers_7_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6);
  return NUM_END(&a);
}
TXT_T numbers_7_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6);
  return TXT_END(&a);
}
NUM_T numbers_8_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7);
  return NUM_END(&a);
}
TXT_T numbers_8_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7);
  return TXT_END(&a);
}
NUM_T numbers_9_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8);
  return NUM_END(&a);
}
TXT_T numbers_9_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8);
  return TXT_END(&a);
}
NUM_T numbers_10_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9);
  return NUM_END(&a);
}
TXT_T numbers_10_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9);
  return TXT_END(&a);
}
NUM_T numbers_11_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10);
  return NUM_END(&a);
}
TXT_T numbers_11_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10);
  return TXT_END(&a);
}
NUM_T numbers_12_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11);
  return NUM_END(&a);
}
TXT_T numbers_12_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11);
  return TXT_END(&a);
}
NUM_T numbers_13_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11, N a12) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11); add_num(&a, a12);
  return NUM_END(&a);
}
TXT_T numbers_13_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11, N a12) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11); add_num(&a, a12);
  return TXT_END(&a);
}
NUM_T numbers_14_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11, N a12, N a13) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11); add_num(&a, a12); add_num(&a, a13);
  return NUM_END(&a);
}
TXT_T numbers_14_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11, N a12, N a13) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11); add_num(&a, a12); add_num(&a, a13);
  return TXT_END(&a);
}
NUM_T numbers_15_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11, N a12, N a13, N a14) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11); add_num(&a, a12); add_num(&a, a13); add_num(&a, a14);
  return NUM_END(&a);
}
TXT_T numbers_15_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11, N a12, N a13, N a14) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11); add_num(&a, a12); add_num(&a, a13); add_num(&a, a14);
  return TXT_END(&a);
}
NUM_T numbers_16_1(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11, N a12, N a13, N a14, N a15) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11); add_num(&a, a12); add_num(&a, a13); add_num(&a, a14); add_num(&a, a15);
  return NUM_END(&a);
}
TXT_T numbers_16_2(N a0, N a1, N a2, N a3, N a4, N a5, N a6, N a7, N a8, N a9, N a10, N a11, N a12, N a13, N a14, N a15) {
  struct acc a = {0};
  add_num(&a, a0); add_num(&a, a1); add_num(&a, a2); add_num(&a, a3); add_num(&a, a4); add_num(&a, a5); add_num(&a, a6); add_num(&a, a7); add_num(&a, a8); add_num(&a, a9); add_num(&a, a10); add_num(&a, a11); add_num(&a, a12); add_num(&a, a13); add_num(&a, a14); add_num(&a, a15);
  return TXT_END(&a);
}

/* A text result of null. */
const char* null_text(void) { return NULL; }

/* Copies the text into one buffer and returns it: the next call overwrites what the last returned. */
const char* echo_text(const char* text) {
  static char buffer[256];
  snprintf(buffer, sizeof buffer, "%s", text != NULL ? text : "");
  return buffer;
}

/* A log of the calls of mark_init ("I") and mark_final ("F"), read by call_log and emptied by clear_log. */
static char s_log[256];
static void log_mark(const char* mark) {
  if (strlen(s_log) + strlen(mark) < sizeof s_log) strcat(s_log, mark);
}
double mark_init(void) { log_mark("I"); return 1; }
double mark_final(void) { log_mark("F"); return 2; }
const char* call_log(void) { return s_log; }
double clear_log(void) { s_log[0] = '\0'; return 0; }

/* The callback block: post an asynchronous event, make a map, add a number, add a text. */
typedef void (*post_event_fn)(int map, int event);
typedef int (*make_map_fn)(int count, ...);
typedef _Bool (*add_number_fn)(int map, char* key, double value);
typedef _Bool (*add_text_fn)(int map, char* key, char* value);

static post_event_fn s_post;
static make_map_fn s_make_map;
static add_number_fn s_add_number;
static add_text_fn s_add_text;
static int s_registrations;

void exttest_RegisterCallbacks(void* post, void* make_map, void* add_number, void* add_text) {
  s_post = (post_event_fn)post;
  s_make_map = (make_map_fn)make_map;
  s_add_number = (add_number_fn)add_number;
  s_add_text = (add_text_fn)add_text;
  ++s_registrations;
}

double registrations(void) { return s_registrations; }

struct post_job {
  int event;
  char text[128];
  int map;
};

static void* post_job_run(void* arg) {
  struct post_job* job = arg;
  job->map = s_make_map(1, "source", 0.0, "exttest");
  s_add_number(job->map, "number", 42.5);
  s_add_text(job->map, "text", job->text);
  s_post(job->map, job->event);
  return NULL;
}

/* From a thread of its own: a map {"source": "exttest", "number": 42.5, "text": text} posted as asynchronous
 * event `event`. Returns the map's index once the thread has finished, -1 without callbacks. */
double post_from_thread(double event, const char* text) {
  if (s_post == NULL || s_make_map == NULL || s_add_number == NULL || s_add_text == NULL) return -1;
  struct post_job job;
  job.event = (int)event;
  snprintf(job.text, sizeof job.text, "%s", text != NULL ? text : "");
  job.map = -1;
  pthread_t thread;
  if (pthread_create(&thread, NULL, post_job_run, &job) != 0) return -1;
  pthread_join(thread, NULL);
  return job.map;
}

/* A thread that posts `count` maps {"seq": i} as event `event` while the caller goes on; join_posting waits
 * for it and returns how many it posted (-1 without callbacks or with a thread already running). */
static pthread_t s_poster;
static int s_posting;
static int s_post_event;
static int s_post_count;
static int s_posted;

static void* posting_run(void* unused) {
  (void)unused;
  for (int i = 0; i < s_post_count; ++i) {
    const int map = s_make_map(0);
    s_add_number(map, "seq", i);
    s_post(map, s_post_event);
    ++s_posted;
  }
  return NULL;
}

double start_posting(double event, double count) {
  if (s_post == NULL || s_posting) return -1;
  s_post_event = (int)event;
  s_post_count = (int)count;
  s_posted = 0;
  if (pthread_create(&s_poster, NULL, posting_run, NULL) != 0) return -1;
  s_posting = 1;
  return 0;
}

double join_posting(void) {
  if (!s_posting) return -1;
  pthread_join(s_poster, NULL);
  s_posting = 0;
  return s_posted;
}
