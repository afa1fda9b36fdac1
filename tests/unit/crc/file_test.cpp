// CrcCalc and CrcCopy on real files in a scratch folder: contents, time stamps,
// permissions, and every way they end the program (run in a child process).
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <textmodes/modules/crc/crc.h>
#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/runtime/runtime.h>
#include "reference.h"
#include "unit/syscall_fault.h"

namespace fs = std::filesystem;
using crctest::bitwiseCrc;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(gen());
    return v;
}

Bytes bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string readText(const std::string& path) {
    Bytes b = readFile(path);
    return {b.begin(), b.end()};
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

time_t mtimeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// A local time that the packed stamp holds exactly (an even second).
time_t sampleStamp() {
    std::tm t{};
    t.tm_year = 2021 - 1900;
    t.tm_mon = 6;
    t.tm_mday = 15;
    t.tm_hour = 12;
    t.tm_min = 34;
    t.tm_sec = 56;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void setMtime(const std::string& path, time_t when) {
    timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Sets read-only through the platform, the way a program of this system does.
void setReadOnlyByProgram(const std::string& path) {
    pf::ByteFile f;
    pf::Assign(f, path);
    pf::SetFAttr(f, pf::faReadOnly);
}

std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CrcFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "crcfiles-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir_, ec)) chmod(e.path().c_str(), 0755);
        fs::remove_all(dir_, ec);
    }
    std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }
    std::string source(const Bytes& bytes, std::string_view name = "source.bin") const {
        std::string p = path(name);
        writeFile(p, bytes);
        return p;
    }

    // For a call that ends the program: no controlling terminal, so the console
    // is standard output, and standard output goes to the file console.txt.
    void consoleToFile() const {
        setsid();
        int fd = ::open(path("console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        ::close(fd);
    }
    std::string console() const { return readText(path("console.txt")); }

    std::string dir_;
};

// The routines take short strings; the tests speak std::string.
std::uint16_t calc(const std::string& name) { return CrcCalc(ShortString(name)); }
std::uint16_t copy(const std::string& from, const std::string& to) { return CrcCopy(ShortString(from), ShortString(to)); }

#define EXPECT_ENDS_WITH(code, statement) \
    EXPECT_EXIT((consoleToFile(), statement), ::testing::ExitedWithCode(code), "")

}  // namespace

// ---- CrcCalc ----

TEST_F(CrcFiles, CrcCalcOfKnownTexts) {
    EXPECT_EQ(calc(source({}, "empty")), 0x0000);
    EXPECT_EQ(calc(source(bytesOf("123456789"), "digits")), 0x31C3);
    EXPECT_EQ(calc(source(bytesOf("abc"), "abc")), 0x9DD6);
}

TEST_F(CrcFiles, CrcCalcAcrossBlockBoundaries) {
    for (std::size_t size : {1u, 16383u, 16384u, 16385u, 2 * 16384u, 3 * 16384u, 3 * 16384u + 1}) {
        Bytes bytes = randomBytes(size, static_cast<unsigned>(size));
        EXPECT_EQ(calc(source(bytes)), bitwiseCrc(bytes)) << size << " bytes";
    }
}

TEST_F(CrcFiles, CrcCalcLeavesTheFileAsItWas) {
    std::string src = source(randomBytes(20000, 1));
    setMtime(src, sampleStamp());
    for (mode_t mode : {0644, 0444, 0400, 0555, 0640}) {
        chmod(src.c_str(), mode);
        calc(src);
        EXPECT_EQ(modeOf(src), mode);
    }
    EXPECT_EQ(mtimeOf(src), sampleStamp());
    std::string hidden = source(bytesOf("abc"), ".hidden");
    chmod(hidden.c_str(), 0444);
    EXPECT_EQ(calc(hidden), 0x9DD6);
    EXPECT_EQ(modeOf(hidden), 0444);
}

// CrcCalc asks the system for what it needs once: the open, one fstat of the
// open file, the reads (the empty one at the end too) and the close. No stat
// by name, and no change of the signal mask (nothing is entered in the exit
// table for a file whose attributes clearing does not change): the kernel
// ends the process at the first such call.
TEST_F(CrcFiles, CrcCalcMakesNoStatByNameAndNoSignalMaskChange) {
    FAULTS_NEED_SECCOMP();
    std::vector<std::pair<std::string, Bytes>> files;
    for (std::size_t size : {0u, 4096u, 16384u, 65536u + 7}) {
        Bytes bytes = randomBytes(size, 60 + static_cast<unsigned>(size));
        files.emplace_back(source(bytes, "file" + std::to_string(size)), bytes);
    }
    chmod(files[1].first.c_str(), 0444);  // read-only by its own bits, not by this program
    auto calcUnderWatch = [&] {
        // Every stat by name: the old calls always, the newer ones unless
        // they stat a descriptor (AT_EMPTY_PATH in their flags).
        const std::uint32_t kill = SECCOMP_RET_KILL_PROCESS;
        bool watched = faults::filterSystemCall(SYS_rt_sigprocmask, kill) &&
                       faults::filterSystemCall(SYS_statx, kill, 2, AT_EMPTY_PATH, false);
#ifdef SYS_newfstatat
        watched = watched && faults::filterSystemCall(SYS_newfstatat, kill, 3, AT_EMPTY_PATH, false);
#endif
#ifdef SYS_fstatat64
        watched = watched && faults::filterSystemCall(SYS_fstatat64, kill, 3, AT_EMPTY_PATH, false);
#endif
        for (long byName : {
#ifdef SYS_stat
                 long{SYS_stat}, long{SYS_lstat},
#endif
#ifdef SYS_stat64
                 long{SYS_stat64}, long{SYS_lstat64},
#endif
                 -1L})
            if (byName >= 0) watched = watched && faults::filterSystemCall(byName, kill);
        if (!watched) _exit(90);
        for (auto& [name, bytes] : files)
            if (calc(name) != bitwiseCrc(bytes)) _exit(91);
        _exit(0);
    };
    EXPECT_EXIT(calcUnderWatch(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(modeOf(files[1].first), 0444);
}

TEST_F(CrcFiles, ReadOnlySetByTheProgramIsPutBack) {
    // While open the saved read-only is cleared (giving back the write bits the
    // program took); afterwards it is read-only again.
    std::string src = source(bytesOf("abc"));
    chmod(src.c_str(), 0644);
    setReadOnlyByProgram(src);
    ASSERT_EQ(modeOf(src), 0444);
    EXPECT_EQ(calc(src), 0x9DD6);
    EXPECT_EQ(modeOf(src), 0444);
    EXPECT_EQ(copy(src, path("copy")), 0x9DD6);
    EXPECT_EQ(modeOf(src), 0444);
}

// ---- CrcCopy ----

TEST_F(CrcFiles, CopyIsFaithfulAndCarriesTheStamp) {
    for (std::size_t size : {0u, 9u, 16384u, 3 * 16384u + 5}) {
        Bytes bytes = randomBytes(size, 40 + static_cast<unsigned>(size));
        std::string src = source(bytes), dst = path("copy.bin");
        setMtime(src, sampleStamp());
        EXPECT_EQ(copy(src, dst), bitwiseCrc(bytes)) << size;
        EXPECT_EQ(readFile(dst), bytes) << size;
        EXPECT_EQ(mtimeOf(dst), sampleStamp()) << size;
        EXPECT_EQ(mtimeOf(src), sampleStamp()) << size;
    }
}

TEST_F(CrcFiles, ExistingDestinationIsReplaced) {
    Bytes bytes = randomBytes(1000, 2);
    std::string src = source(bytes), dst = source(randomBytes(50000, 3), "old.bin");
    EXPECT_EQ(copy(src, dst), bitwiseCrc(bytes));
    EXPECT_EQ(readFile(dst), bytes);
}

TEST_F(CrcFiles, EmptyDestinationWritesNothing) {
    Bytes bytes = randomBytes(40000, 4);
    std::string src = source(bytes);
    setMtime(src, sampleStamp());
    auto before = listing(dir_);
    EXPECT_EQ(copy(src, ""), bitwiseCrc(bytes));
    EXPECT_EQ(copy(src, ""), calc(src));
    EXPECT_EQ(listing(dir_), before);
    EXPECT_EQ(readFile(src), bytes);
    EXPECT_EQ(mtimeOf(src), sampleStamp());
}

TEST_F(CrcFiles, ReadOnlySourceKeepsItsModeAndTheCopyIsOrdinary) {
    Bytes bytes = randomBytes(30000, 5);
    std::string src = source(bytes);
    for (mode_t mode : {0444, 0400, 0555}) {
        chmod(src.c_str(), mode);
        std::string dst = path("copy" + std::to_string(mode));
        EXPECT_EQ(copy(src, dst), bitwiseCrc(bytes));
        EXPECT_EQ(modeOf(src), mode);
        EXPECT_EQ(readFile(dst), bytes);
        EXPECT_NE(modeOf(dst) & 0200, 0u) << "the copy is a newly created, writable file";
        EXPECT_EQ(modeOf(dst) & 0111, 0u);
    }
}

// ---- The ways CrcCopy and CrcCalc end the program ----

TEST_F(CrcFiles, MissingSourceIsErrorTwoAndTouchesNoDestination) {
    std::string dst = source(bytesOf("keep me"), "existing.bin");
    EXPECT_ENDS_WITH(2, copy(path("missing"), dst));
    EXPECT_EQ(readText(dst), "keep me");
    EXPECT_ENDS_WITH(2, copy(path("missing"), path("new.bin")));
    EXPECT_FALSE(fs::exists(path("new.bin")));
    EXPECT_ENDS_WITH(2, calc(path("missing")));
    EXPECT_ENDS_WITH(3, calc(path("no-folder/missing")));
    EXPECT_THAT(console(), ::testing::MatchesRegex(R"(Runtime error 003 at file_test\.cpp:[0-9]+\.
)"));
}

TEST_F(CrcFiles, DestinationThatCannotBeCreated) {
    std::string src = source(bytesOf("abc"));
    chmod(src.c_str(), 0444);
    fs::create_directory(path("a-folder"));
    for (std::string dst : {path("no-folder/copy"), path("a-folder")}) {
        EXPECT_ENDS_WITH(1, copy(src, dst));
        EXPECT_EQ(console(), "\nCan't open file " + dst + "  Aborting...\n");
        EXPECT_EQ(modeOf(src), 0444);
    }
    EXPECT_FALSE(fs::exists(path("no-folder")));
}

// A read-only destination (no write bit for anyone) cannot be created, for
// every user: as root, whom the system lets write anything, too.
TEST_F(CrcFiles, ReadOnlyDestinationCannotBeCreatedByAnyUser) {
    std::string src = source(bytesOf("abc"));
    for (mode_t mode : {0444, 0400, 0000}) {
        std::string dst = source(bytesOf("the user's own"), "read-only.bin");
        chmod(dst.c_str(), mode);
        EXPECT_ENDS_WITH(1, copy(src, dst));
        EXPECT_EQ(console(), "\nCan't open file " + dst + "  Aborting...\n");
        EXPECT_EQ(modeOf(dst), mode);
        chmod(dst.c_str(), 0600);
        EXPECT_EQ(readText(dst), "the user's own");
        fs::remove(dst);
    }
    EXPECT_EQ(listing(dir_).size(), 2u) << "the source and the console, nothing else";
}

// A date stamp the file system refuses (here the kernel refuses every
// utimensat) is the fatal I/O error, with no copy made.
TEST_F(CrcFiles, StampThatCannotBeSetIsReported) {
    FAULTS_NEED_SECCOMP();
    std::string src = source(randomBytes(20000, 9)), dst = path("copy.bin");
    auto copyWithoutStamps = [&] {
        if (!faults::failSystemCall(SYS_utimensat, EPERM)) _exit(90);
        copy(src, dst);
    };
    EXPECT_ENDS_WITH(5, copyWithoutStamps());
    EXPECT_THAT(console(), ::testing::MatchesRegex(R"(Runtime error 005 at file_test\.cpp:[0-9]+\.
)"));
    EXPECT_FALSE(fs::exists(dst));
    EXPECT_EQ(listing(dir_).size(), 2u) << "the source and the console, nothing else";
}

TEST_F(CrcFiles, CopyOntoItselfIsRefusedAndKeepsTheSource) {
    Bytes bytes = randomBytes(5000, 6);
    std::string src = source(bytes);
    ASSERT_EQ(link(src.c_str(), path("other-name").c_str()), 0);
    for (std::string dst : {src, path("other-name"), dir_ + "/./source.bin"}) {
        EXPECT_ENDS_WITH(1, copy(src, dst));
        EXPECT_EQ(console(), "\nCan't open file " + dst + "  Aborting...\n");
        EXPECT_EQ(readFile(src), bytes);
    }
}

TEST_F(CrcFiles, ShortWriteIsErrorOneOhOneAndTheCopyIsDeleted) {
    // A file-size limit stands in for a full disk: writes past it store less.
    Bytes bytes = randomBytes(50000, 7);
    std::string src = source(bytes), dst = path("copy.bin");
    chmod(src.c_str(), 0644);
    auto copyWithLimit = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
        setReadOnlyByProgram(src);  // so that the attributes must be put back
        copy(src, dst);
    };
    EXPECT_ENDS_WITH(1, copyWithLimit());
    EXPECT_EQ(console(), "\nI/O error 101 writing file. Aborting...\n");
    EXPECT_FALSE(fs::exists(dst));
    EXPECT_EQ(modeOf(src), 0444);
    EXPECT_EQ(readFile(src), bytes);
}

TEST_F(CrcFiles, FullDeviceIsErrorOneOhOneAndStaysInPlace) {
    // A device of the kind of /dev/full, made in the scratch folder.
    std::string dev = path("full");
    ASSERT_EQ(mknod(dev.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << "cannot make a device here";
    std::string src = source(randomBytes(100, 8));
    EXPECT_ENDS_WITH(1, copy(src, dev));
    EXPECT_EQ(console(), "\nI/O error 101 writing file. Aborting...\n");
    EXPECT_TRUE(fs::exists(dev));
}

TEST_F(CrcFiles, ReadFailureIsFatal) {
    // Reading the first page of a process's own memory fails with an I/O error.
    EXPECT_ENDS_WITH(100, calc("/proc/self/mem"));
    EXPECT_THAT(console(), ::testing::MatchesRegex(R"(Runtime error 100 at file_test\.cpp:[0-9]+\.
)"));
}

TEST_F(CrcFiles, FatalErrorPutsTheAttributesBackFirst) {
    // A folder cannot be opened as a file (error 5); the program made it read-only before.
    std::string folder = path("folder");
    fs::create_directory(folder);
    chmod(folder.c_str(), 0755);
    auto calcOnReadOnlyFolder = [&] {
        setReadOnlyByProgram(folder);
        calc(folder);
    };
    EXPECT_ENDS_WITH(5, calcOnReadOnlyFolder());
    EXPECT_EQ(modeOf(folder), 0555);
    auto copyFromReadOnlyFolder = [&] {
        chmod(folder.c_str(), 0755);
        setReadOnlyByProgram(folder);
        copy(folder, path("copy"));
    };
    EXPECT_ENDS_WITH(5, copyFromReadOnlyFolder());
    EXPECT_EQ(modeOf(folder), 0555);
    EXPECT_FALSE(fs::exists(path("copy")));
}

// A signal while the source is open (here a pipe whose writer, once the
// source is open, stops the program with SIGTERM instead of writing) puts the
// permission bits back from the exit table; the program ends with 128 + 15.
TEST_F(CrcFiles, SignalWhileOpenPutsTheAttributesBack) {
    const std::string fifo = path("pipe");
    for (bool viaCopy : {false, true}) {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        auto calcStoppedBySignal = [&] {
            static char name[] = "test_crc";
            static char* argv[] = {name, nullptr};
            pf::startUp(1, argv);  // the program's signal handlers
            setReadOnlyByProgram(fifo);  // so that opening gives the write bits back
            const pid_t program = getpid();
            if (fork() == 0) {
                int w = ::open(fifo.c_str(), O_WRONLY);  // returns once the source is open
                kill(program, SIGTERM);
                while (getppid() == program) usleep(1000);  // the pipe kept open until the program is gone
                ::close(w);
                _exit(0);
            }
            if (viaCopy)
                copy(fifo, path("copy"));
            else
                calc(fifo);
        };
        EXPECT_EXIT((consoleToFile(), calcStoppedBySignal()), ::testing::KilledBySignal(SIGTERM), "");
        EXPECT_EQ(modeOf(fifo), 0444) << (viaCopy ? "CrcCopy" : "CrcCalc");
        fs::remove(fifo);
    }
}

TEST_F(CrcFiles, ResultLeftPendingByTheCallerIsFatal) {
    std::string src = source(bytesOf("abc"));
    auto calcWithPendingResult = [&] {
        pf::ioCheckOff();
        pf::ByteFile f;
        pf::Assign(f, path("missing"));
        pf::Reset(f);  // leaves error 2 pending
        calc(src);
    };
    EXPECT_ENDS_WITH(2, calcWithPendingResult());
}
