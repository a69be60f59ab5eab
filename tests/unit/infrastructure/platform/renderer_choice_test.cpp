/*
 * Checks when prefersRasterRenderer picks raster drawing, using a temporary folder in place of
 * /dev/dri and two Qt environment variables set for each case. Each row names the device files,
 * the variables and the answer expected on Linux.
 */
#include "infrastructure/platform/renderer_choice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace pdv {
namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const std::optional<QByteArray> &value) : m_name(name) {
        // An unset variable leaves m_old empty, which differs from one set to an empty value, so
        // the destructor can restore either state.
        if (qEnvironmentVariableIsSet(name)) m_old = qgetenv(name);
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            qputenv(m_name, *m_old);
        } else {
            qunsetenv(m_name);
        }
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive the object; the callers pass
    // literals.
    const char *m_name;
    std::optional<QByteArray> m_old;
};

struct RendererCase {
    const char *name;
    QStringList nodes;          // files made in the fake /dev/dri; none at all when missingDirectory
    bool missingDirectory;
    const char *quickBackend;   // QT_QUICK_BACKEND, unset when null
    const char *rhiBackend;     // QSG_RHI_BACKEND, unset when null
    bool raster;
};

class RendererChoice : public testing::TestWithParam<RendererCase> {};

TEST_P(RendererChoice, drawsInRasterOnlyWithoutARenderNodeAndWithoutAChoiceInTheEnvironment) {
    const RendererCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &node : c.nodes) {
        QFile file(dir.filePath(node));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // "nenhum" is not among the files created, so this path doesn't exist.
    const QString dri = c.missingDirectory ? dir.filePath(QStringLiteral("nenhum")) : dir.path();
    // Both variables are set or cleared in every case, so a choice in the developer's own
    // environment can't decide the result.
    const ScopedEnv quick("QT_QUICK_BACKEND", c.quickBackend ? std::optional<QByteArray>(c.quickBackend) : std::nullopt);
    const ScopedEnv rhi("QSG_RHI_BACKEND", c.rhiBackend ? std::optional<QByteArray>(c.rhiBackend) : std::nullopt);
#ifdef Q_OS_LINUX
    EXPECT_EQ(prefersRasterRenderer(dri), c.raster);
#else
    // Off Linux the answer must be false for every row, whatever its raster value says.
    EXPECT_FALSE(prefersRasterRenderer(dri));
#endif
}

// The last two rows reuse the missing folder, which alone gives true in the first row; their false
// therefore comes from the variable.
INSTANTIATE_TEST_SUITE_P(
    Machines, RendererChoice,
    testing::Values(
        RendererCase{"noDriDirectory", {}, true, nullptr, nullptr, true},
        RendererCase{"displayOnlyNoRenderNode", {QStringLiteral("card0")}, false, nullptr, nullptr, true},
        RendererCase{"aGpuRenderNode", {QStringLiteral("card0"), QStringLiteral("renderD128")}, false, nullptr, nullptr,
                     false},
        RendererCase{"quickBackendChosen", {}, true, "rhi", nullptr, false},
        RendererCase{"rhiBackendChosen", {}, true, nullptr, "opengl", false}),
    [](const testing::TestParamInfo<RendererCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace pdv
