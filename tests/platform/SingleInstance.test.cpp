/*
 * Tests a per-name single-instance lock. Acquire takes a lock file named after the game under
 * XDG_RUNTIME_DIR, and a later Acquire of the same name is refused. The refused side can call
 * RequestRaise to signal the holder, which sees the signal once through TakeRaiseRequest.
 * LockFailed tells a lock that is held by someone else apart from one that could not be taken at
 * all. Each test points XDG_RUNTIME_DIR at a fresh subdirectory of a temp folder and puts the old
 * value back afterwards.
 */
#include "platform/Platform.h"

#include "TestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using ZEL::platform::CSingleInstance;

// Every test gets its own runtime directory, so runs never meet each other's lock.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caller's value is saved before setenv overwrites it, so TearDown can put it back.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
        {
            m_OldRuntime = old;
        }
        // The subdirectory is not created here; the symlink test makes it itself before planting a
        // file in it.
        m_RuntimeDir = m_Temp.Path() / "run";
        setenv("XDG_RUNTIME_DIR", m_RuntimeDir.c_str(), 1);
    }
    void TearDown() override
    {
        // An empty optional means the variable was unset before the test, so it is removed rather
        // than set to an empty string.
        if (m_OldRuntime)
        {
            setenv("XDG_RUNTIME_DIR", m_OldRuntime->c_str(), 1);
        }
        else
        {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    ZEL::test::CTempDir m_Temp;
    std::filesystem::path m_RuntimeDir;
    std::optional<std::string> m_OldRuntime;
};

TEST_F(SingleInstanceTest, Acquire_SecondInstanceIsRefusedAndRaisesTheFirstOnce)
{
    CSingleInstance first;
    ASSERT_TRUE(first.Acquire("ZEL_TEST_GAME"));
    EXPECT_FALSE(first.LockFailed());
    EXPECT_TRUE(std::filesystem::exists(m_RuntimeDir / "ZEL_TEST_GAME.lock"));
    // No request exists yet, so a take before any raise gives false.
    EXPECT_FALSE(first.TakeRaiseRequest());

    // flock() belongs to the open file description, so a second open in this process is refused too.
    CSingleInstance second;
    EXPECT_FALSE(second.Acquire("ZEL_TEST_GAME"));
    // A held lock is a refusal, not a failure, so LockFailed stays false.
    EXPECT_FALSE(second.LockFailed());
    EXPECT_TRUE(second.RequestRaise());

    EXPECT_TRUE(first.TakeRaiseRequest());
    // The request is consumed by the first take, so a second take finds nothing.
    EXPECT_FALSE(first.TakeRaiseRequest());
}

TEST_F(SingleInstanceTest, Acquire_LockIsFreeAgainWhenTheHolderEnds)
{
    {
        CSingleInstance first;
        ASSERT_TRUE(first.Acquire("ZEL_TEST_GAME"));
    }
    // Leaving the scope destroyed the first holder, and that released the lock for this one.
    CSingleInstance next;
    EXPECT_TRUE(next.Acquire("ZEL_TEST_GAME"));
}

TEST_F(SingleInstanceTest, Acquire_StaleSocketOfADeadHolderDoesNotBlockTheRaise)
{
    // A holder that died without cleaning up leaves its lock file and socket file behind.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The holder is never destroyed and _exit runs no destructors, so the lock and socket
        // files stay behind; the exit code carries Acquire's result to the parent.
        auto* holder = new CSingleInstance();
        _exit(holder->Acquire("ZEL_TEST_GAME") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The dead holder's socket file is still there when the new instances start.
    ASSERT_TRUE(std::filesystem::is_socket(m_RuntimeDir / "ZEL_TEST_GAME.sock"));

    CSingleInstance first;
    ASSERT_TRUE(first.Acquire("ZEL_TEST_GAME"));
    CSingleInstance second;
    EXPECT_FALSE(second.Acquire("ZEL_TEST_GAME"));
    EXPECT_TRUE(second.RequestRaise());
    EXPECT_TRUE(first.TakeRaiseRequest());
}

TEST_F(SingleInstanceTest, RequestRaise_FailsWhenTheHolderIsGone)
{
    CSingleInstance second;
    {
        CSingleInstance first;
        ASSERT_TRUE(first.Acquire("ZEL_TEST_GAME"));
        EXPECT_FALSE(second.Acquire("ZEL_TEST_GAME"));
    }
    // With the holder destroyed, nobody answers, so the raise reports failure.
    EXPECT_FALSE(second.RequestRaise());
}

TEST_F(SingleInstanceTest, Acquire_SymlinkedLockFileIsALockFailure)
{
    std::filesystem::create_directories(m_RuntimeDir);
    std::filesystem::path target = m_Temp.Write("elsewhere", "keep");
    std::filesystem::create_symlink(target, m_RuntimeDir / "ZEL_TEST_GAME.lock");

    CSingleInstance instance;
    EXPECT_FALSE(instance.Acquire("ZEL_TEST_GAME"));
    EXPECT_TRUE(instance.LockFailed());
}

TEST_F(SingleInstanceTest, Acquire_NameThatLeavesTheFolderIsALockFailure)
{
    // An empty name, a parent reference, a path out of the folder and a nested path are all
    // refused as lock failures.
    for (const char* name : {"", "..", "../ZEL_TEST_GAME", "a/b"})
    {
        CSingleInstance instance;
        EXPECT_FALSE(instance.Acquire(name)) << name;
        EXPECT_TRUE(instance.LockFailed()) << name;
    }
}

} // namespace
