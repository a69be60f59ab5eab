#pragma once

namespace pdv {

class AppDatabaseSource;
class Clock;
class DialogHost;
class Notifier;
class PasswordPrompter;
class UsuarioPdvReader;

/// What the payment screen's sale dialogs (discount and increase, fees) work with; each must outlive the
/// dialog.
struct VendaAjusteServices {
    const Clock &clock;
    DialogHost &dialogs;
    Notifier &notifier;
    PasswordPrompter &prompter;
    UsuarioPdvReader &usuarios;
    const AppDatabaseSource &databases;
};

} // namespace pdv
