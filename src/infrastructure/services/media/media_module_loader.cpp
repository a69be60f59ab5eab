#include "infrastructure/services/media/media_module_loader.h"

#include "shared/async/background.h"
#include "shared/log/log_service.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPluginLoader>

namespace pdv::media {

namespace {

// The module lies beside the program (its folder is one of the application's library paths); its name
// without prefix or suffix, which each platform adds.
constexpr auto kModuleName = "pdv_media";

struct Loader {
    QMutex mutex;
    // Never deleted: the module stays loaded for the program's life, as Qt's own plugins do.
    QPluginLoader *plugin = nullptr;
    MediaModule *module = nullptr;
    bool asked = false;
    bool ahead = false;
};

Loader &loader() {
    static Loader instance;
    return instance;
}

// Maps and relocates the module's libraries: the part that takes time. Called with the mutex held.
void loadLibrary(Loader &state) {
    if (state.plugin) return;
    state.plugin = new QPluginLoader(QString::fromLatin1(kModuleName));
    state.plugin->load();
    if (QCoreApplication *app = QCoreApplication::instance()) state.plugin->moveToThread(app->thread());
}

} // namespace

void loadAhead() {
    Loader &state = loader();
    {
        const QMutexLocker lock(&state.mutex);
        if (state.ahead || state.plugin) return;
        state.ahead = true;
    }
    (void)runInBackground([] {
        Loader &ahead = loader();
        const QMutexLocker lock(&ahead.mutex);
        loadLibrary(ahead);
    });
}

MediaModule *module() {
    Loader &state = loader();
    const QMutexLocker lock(&state.mutex);
    if (state.asked) return state.module;
    state.asked = true;
    loadLibrary(state);
    state.module = qobject_cast<MediaModule *>(state.plugin->instance());
    if (!state.module) {
        LogService::e(QStringLiteral("(MEDIA) Módulo de som e câmera indisponível: ") + state.plugin->errorString());
    }
    return state.module;
}

namespace {

class ModuleAudioPlayer final : public AudioPlayer {
public:
    ModuleAudioPlayer() { loadAhead(); }

    void setLowLatencyMode() override {
        if (AudioPlayer *player = platform()) player->setLowLatencyMode();
    }
    void stop() override {
        if (m_player) m_player->stop();
    }
    void play(const QString &assetPath) override {
        if (AudioPlayer *player = platform()) player->play(assetPath);
    }

private:
    AudioPlayer *platform() {
        if (!m_player && !m_missing) {
            MediaModule *media = module();
            if (media) m_player = media->createAudioPlayer();
            m_missing = !m_player;
        }
        return m_player.get();
    }

    std::unique_ptr<AudioPlayer> m_player;
    bool m_missing = false;
};

} // namespace

std::unique_ptr<AudioPlayer> makeAudioPlayer() { return std::make_unique<ModuleAudioPlayer>(); }

} // namespace pdv::media
