// The stream and sync-group built-ins: streams from the save area or the bundle, their destruction and
// freeing, the checks made before forwarding to the streaming manager's groups, and the debug view's flag.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>

#include "audio/audio_call.h"
#include "ogg_world.h"
#include "gfx/graphics_perf.h"
#include "support/file_areas.h"

TEST_F(AudioCallWorld, OggRowsRefuseWhatCannotStreamAndForwardTheRest) {
  Start(ThreeWaves());
  consoles.debug.messages.clear();
  const double group = CallReal("audio_create_sync_group", {1});
  ASSERT_GE(group, 0.0);
  EXPECT_EQ(CallReal("audio_play_in_sync_group", {group, 0}), -1.0);
  EXPECT_EQ(consoles.debug.All(), "Error: cannot play uncompressed sounds in a sync group\n");
  consoles.debug.messages.clear();
  EXPECT_EQ(CallReal("audio_play_in_sync_group", {group, 99}), -1.0);
  EXPECT_EQ(consoles.debug.All(), "Error: no sound exists for soundid 99\n");

  // A group without tracks does not start.
  EXPECT_EQ(CallReal("audio_start_sync_group", {group}), 0.0);
  EXPECT_EQ(CallReal("audio_sync_group_is_playing", {group}), 0.0);
  EXPECT_EQ(CallReal("audio_sync_group_get_track_pos", {group + 7}), -1.0);
  EXPECT_EQ(CallReal("audio_destroy_sync_group", {group}), 0.0);
}

TEST_F(AudioCallWorld, SyncGroupDebugSetsTheOverlayFlagAndMinusOneClearsIt) {
  Start(ThreeWaves());
  EXPECT_EQ(CallReal("audio_sync_group_debug", {0}), 0.0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 32);
  EXPECT_EQ(CallReal("audio_sync_group_debug", {-1}), 0.0);
  EXPECT_EQ(GraphicsPerf::ms_DisplayFlags, 0);
}

namespace {
// The Ogg world with the sound built-ins registered.
class OggRows : public OggWorld {
 protected:
  void SetUp() override {
    OggWorld::SetUp();
    FINALIZE_Code_Function();
    InitSoundFunctions();
  }
  void TearDown() override {
    g_OggAudio.Quit();
    FINALIZE_Code_Function();
    FINALIZE_StringNursery();
    OggWorld::TearDown();
  }
  static double CallReal(const char* name, std::initializer_list<double> values) {
    std::vector<RValue> args;
    for (double v : values) args.push_back(MakeReal(v));
    RValue result = CallByName(name, args);
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_REAL)) << name;
    return result.val;
  }
  static double CreateStream(const char* name) {
    std::vector<RValue> args{MakeString(name)};
    RValue result = CallByName("audio_create_stream", args);
    EXPECT_EQ(KindOf(&result), static_cast<uint32_t>(VALUE_REAL));
    return result.val;
  }
};
}  // namespace

TEST_F(OggRows, ACompressedSoundJoinsTheGroupAndTheGroupPlays) {
  Start(SoundFile({OggSound("sine_stereo", 102, 0)}, {OggFixture("sine_stereo")}));
  const double group = CallReal("audio_create_sync_group", {1});
  EXPECT_GE(CallReal("audio_play_in_sync_group", {group, 0}), 0.0);
  EXPECT_EQ(g_OggAudio.SyncGroup(static_cast<int>(group))->TrackCount(), 1);
  EXPECT_EQ(CallReal("audio_start_sync_group", {group}), 0.0);
  EXPECT_EQ(CallReal("audio_sync_group_is_playing", {group}), 1.0);
  EXPECT_EQ(CallReal("audio_stop_sync_group", {group}), 0.0);
  EXPECT_EQ(CallReal("audio_sync_group_is_playing", {group}), 0.0);
}

TEST_F(OggRows, AStreamPrefersTheSaveAreaAndAMissingFileIsRefused) {
  FileAreas areas;
  const std::vector<uint8_t> ogg = OggFixture("sine_stereo");
  areas.WriteBundle("music.ogg", std::string(ogg.begin(), ogg.end()));
  areas.WriteBundle("bundled.ogg", std::string(ogg.begin(), ogg.end()));
  areas.WriteSave("music.ogg", std::string(ogg.begin(), ogg.end()));
  Start(SoundFile({}, {}));
  consoles.debug.messages.clear();
  struct Case {
    const char* name;
    double id;
    std::string path;
  };
  for (const Case& c : {Case{"music.ogg", 300000, areas.save() + "music.ogg"},
                        Case{"bundled.ogg", 300001, areas.bundle() + "bundled.ogg"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(CreateStream(c.name), c.id);
    const cAudio_Sound* stream = Audio_GetSound(static_cast<int>(c.id));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::string(stream->m_pResolvedPath), c.path);
    EXPECT_TRUE(stream->m_streamed && stream->m_compressed);
  }
  EXPECT_EQ(CreateStream("none.ogg"), -1.0);
  EXPECT_EQ(consoles.debug.All(),
            "create stream 300000\ncreate stream 300001\naudio_create_stream : could not file file 'none.ogg'\n");
}

TEST_F(OggRows, ADestroyedStreamStopsAtOnceAndIsFreedByTheOggTickWhenUnused) {
  FileAreas areas;
  const std::vector<uint8_t> ogg = OggFixture("sine_stereo");
  areas.WriteBundle("music.ogg", std::string(ogg.begin(), ogg.end()));
  Start(SoundFile({}, {}));
  const double stream = CreateStream("music.ogg");
  const double voice = CallReal("audio_play_sound", {stream, 1, 0});
  ASSERT_GT(voice, 0.0);
  Pass();
  EXPECT_EQ(CallReal("audio_is_playing", {voice}), 1.0);

  EXPECT_EQ(CallReal("audio_destroy_stream", {stream}), 1.0);
  EXPECT_EQ(CallReal("audio_exists", {stream}), 0.0);
  EXPECT_EQ(CallReal("audio_is_playing", {voice}), 0.0);
  // The record stays until no streaming channel uses it.
  ASSERT_EQ(mStreamSounds.size(), 1u);
  EXPECT_NE(mStreamSounds[0], nullptr);
  for (int i = 0; i < 20 && mStreamSounds[0] != nullptr; ++i) {
    Pass();
    Audio_Tick();
  }
  EXPECT_EQ(mStreamSounds[0], nullptr);

  consoles.debug.messages.clear();
  EXPECT_EQ(CallReal("audio_destroy_stream", {5}), -1.0);
  EXPECT_EQ(CallReal("audio_destroy_stream", {400000}), -1.0);
  EXPECT_EQ(CallReal("audio_destroy_stream", {300007}), -1.0);
  EXPECT_EQ(consoles.debug.All(),
            "audio_destroy_stream : Invalid stream id: 5\naudio_destroy_stream : Invalid stream id: 400000\n");
}

TEST_F(OggRows, AStreamIsOpenedAtEachPlayOnlyWhereTheAreasLetItBeRead) {
  // A stream's file is mapped when the stream is made and opened again at every play: a file, or a folder
  // on its way, swapped since then for a link out of the areas must not be played from outside; a named pipe
  // put in its place must not hold the stream (a play still waiting after a few seconds fails the row and is
  // let go by opening the pipe for writing).
  FileAreas areas;
  const std::vector<uint8_t> ogg = OggFixture("sine_stereo");
  const std::string bytes(ogg.begin(), ogg.end());
  const std::string outside = areas.root() + "/outside/";
  for (const char* name : {"saved.ogg", "song.ogg", "bundled.ogg"}) FileAreas::Write(outside + name, bytes);
  Start(SoundFile({}, {}));
  enum Swap { kNone, kFileLink, kFolderLink, kPipe };
  struct Row {
    bool inSave;
    const char* name;
    Swap swap;
    bool plays;
  };
  const Row rows[] = {
      {true, "kept.ogg", kNone, true},
      {false, "also_kept.ogg", kNone, true},
      {true, "saved.ogg", kFileLink, false},
      {true, "tunes/song.ogg", kFolderLink, false},
      {false, "bundled.ogg", kFileLink, false},
      {true, "piped.ogg", kPipe, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.inSave ? "save " : "bundle ") + row.name);
    const std::string area = row.inSave ? areas.save() : areas.bundle();
    FileAreas::Write(area + row.name, bytes);
    const double stream = CreateStream(row.name);
    ASSERT_GE(stream, 0.0);
    const std::string name = row.name;
    const size_t slash = name.find('/');
    if (row.swap == kFileLink) {
      ASSERT_EQ(std::remove((area + name).c_str()), 0);
      ASSERT_EQ(symlink((outside + name).c_str(), (area + name).c_str()), 0);
    } else if (row.swap == kFolderLink) {
      const std::string folder = area + name.substr(0, slash);
      ASSERT_EQ(std::remove((area + name).c_str()), 0);
      ASSERT_EQ(rmdir(folder.c_str()), 0);
      ASSERT_EQ(symlink(outside.c_str(), folder.c_str()), 0);
    } else if (row.swap == kPipe) {
      ASSERT_EQ(std::remove((area + name).c_str()), 0);
      ASSERT_EQ(mkfifo((area + name).c_str(), 0600), 0);
    }
    auto play = std::async(std::launch::async, [stream] {
      const double voice = CallReal("audio_play_sound", {stream, 1, 0});
      Pass();
      Audio_Tick();
      return voice;
    });
    if (play.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "the play waited on the file";
      while (play.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int writer = open((area + name).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) close(writer);
      }
    }
    const double voice = play.get();
    EXPECT_EQ(voice > 0.0 && CallReal("audio_is_playing", {voice}) == 1.0, row.plays);
    if (voice > 0.0) {
      std::vector<RValue> args{MakeReal(voice)};
      CallByName("audio_stop_sound", args);
    }
    Pass();
    Audio_Tick();
  }
}

TEST_F(OggRows, AStreamWhoseOpenedPathCannotBeReadBackWholeIsRefused) {
  // A short link in the bundle leads to a deep folder of it, so the file opened through it has a real path
  // longer than the check after the open can read back: that check cannot say where the file is, and the
  // play is refused. The same bytes at a short path play.
  FileAreas areas;
  const std::vector<uint8_t> ogg = OggFixture("sine_stereo");
  const std::string bytes(ogg.begin(), ogg.end());
  areas.WriteBundle("near.ogg", bytes);
  const std::string deep = areas.bundle() + "deep";
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  // The folders are made and later removed through descriptors: the whole path is too long to name.
  std::vector<int> folders{open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  ASSERT_GE(folders.back(), 0);
  const std::string step(200, 'd');
  std::string far = deep;
  while (far.size() < 3800) {
    ASSERT_EQ(mkdirat(folders.back(), step.c_str(), 0755), 0);
    folders.push_back(openat(folders.back(), step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(folders.back(), 0);
    far += "/" + step;
  }
  const std::string leaf = std::string(240, 'f') + ".ogg";
  const int file = openat(folders.back(), leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(file);
  ASSERT_GT(far.size() + 1 + leaf.size(), 4096u);
  ASSERT_EQ(symlink(far.c_str(), (areas.bundle() + "far").c_str()), 0);
  Start(SoundFile({}, {}));

  for (const std::string& name : {std::string("near.ogg"), "far/" + leaf}) {
    const bool near = name == "near.ogg";
    SCOPED_TRACE(near ? "near" : "far");
    const double stream = CreateStream(name.c_str());
    ASSERT_GE(stream, 0.0);
    const double voice = CallReal("audio_play_sound", {stream, 1, 0});
    Pass();
    Audio_Tick();
    EXPECT_EQ(voice > 0.0 && CallReal("audio_is_playing", {voice}) == 1.0, near);
    if (voice > 0.0) {
      std::vector<RValue> args{MakeReal(voice)};
      CallByName("audio_stop_sound", args);
    }
    Pass();
    Audio_Tick();
  }

  EXPECT_EQ(unlinkat(folders.back(), leaf.c_str(), 0), 0);
  for (size_t i = folders.size() - 1; i > 0; --i) {
    close(folders[i]);
    EXPECT_EQ(unlinkat(folders[i - 1], step.c_str(), AT_REMOVEDIR), 0);
  }
  close(folders[0]);
}
