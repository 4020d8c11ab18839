// ovi27-unit: the OVI 27 unit from a terminal, for scripts, production lines and support. This
// file reads the command line through the shared front (the editions' --port, OVI27_PORT,
// --list-ports and --dir among it) and calls the command's function.
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/edition.h"
#include "comuni/headers/comuni.h"
#include "tools/ovi27-unit/ovi27_unit.h"

int main(int argc, char** argv)
{
    // The help text lists the exit statuses the commands return: 0 done, 1 unit failure or stop, 2
    // usage or bad file, 3 a difference found by diff, 128 + n after a signal.
    cli::Program cl(kProgramma,
                    "ovi27-unit: the OVI 27 unit from a terminal: its types, its parameters saved "
                    "to a file, compared with one or loaded from one, the reset, the live data.\n"
                    "Exit status: 0 done, 1 the unit failed, refused or did not answer (or the "
                    "work was stopped), 2 usage or a bad file, 3 diff found a difference; 128 + n "
                    "after signal n (130 Ctrl+C).");
    cl.hint = "";
    // With no command required, --list-ports can run alone; the check after parsing still refuses
    // an empty command line.
    cl.command_needed = false;  // --list-ports alone

    EditionOptions e;
    // Each --port adds to e.ports, so a second --port names the second device.
    cl.app
        .add_option("--port", e.ports,
                    "the serial device of the unit (twice: the first, then "
                    "the second); OVI27_PORT=DEVICE does the same")
        ->allow_extra_args(false)
        ->type_name("DEVICE");
    cl.app.add_flag("--list-ports", e.list_ports,
                    "list the serial devices of this machine (nothing is sent), then end");
    cl.app.add_option("--dir", e.dir, "work in DIR (job log, recordings) instead of here")
        ->type_name("DIR");

    OpzioniUnita o;
    // Every command writes its arguments into the one shared OpzioniUnita, so write and reset each
    // fill o.si through their own --yes.
    CLI::App* info = cl.command(
        "info", "connects, prints the hardware version, the customer code and the unit's types");
    CLI::App* read = cl.command("read", "saves the unit's 60 parameters to FILE");
    read->add_option("FILE", o.file, "the parameter file to write")->required();
    CLI::App* diff =
        cl.command("diff",
                   "the unit against FILE in the setup screens' names and units; status 3 when "
                   "they differ");
    diff->add_option("FILE", o.file, "a parameter file")->required();
    CLI::App* write = cl.command("write",
                                 "shows the comparison with FILE, asks, keeps a restore point, "
                                 "then loads FILE as the file management does");
    write->add_option("FILE", o.file, "the parameter file to load")->required();
    write->add_flag("--yes", o.si, "no question");
    write->add_flag("--dry-run", o.solo_confronto, "stop after the comparison");
    CLI::App* reset = cl.command(
        "reset", "asks, keeps a restore point, then resets the unit to its standard parameters");
    reset->add_flag("--yes", o.si, "no question");
    // Only write and reset take --no-restore-points, because only they change the unit.
    for (CLI::App* c : {write, reset})
        c->add_flag("--no-restore-points", o.senza_punti,
                    "no restore point first (restore/...-before-load.ovi, ...-before-reset.ovi)");
    CLI::App* live = cl.command(
        "live", "the live data as lines (or CSV) on standard output, recorded in recordings/");
    live->add_option("--seconds", o.secondi, "stop after N seconds (default: at a key or Ctrl+C)")
        ->type_name("N");
    live->add_flag("--csv", o.csv, "CSV with a header line");
    // With fallthrough, options the subcommand does not know, such as --port after "live", go to
    // the main program's parser.
    for (CLI::App* c : {info, read, diff, write, reset, live}) c->fallthrough();

    const std::string programma = kProgramma;
    // Help or a parse error ends here with the status the front gives; kGoOn means carry on.
    if (const int fine = cl.parse(cli::arguments(argc, argv)); fine != cli::kGoOn) return fine;
    if (cl.chosen == nullptr && !e.list_ports)
        return cl.usage_error("a command is needed (ovi27-unit --help lists the commands)");
    // Leaving --seconds out keeps 0, which means until a key. Giving it explicitly needs a
    // positive value, so "--seconds 0" or a negative value is refused, and the negated test also
    // refuses NaN.
    if (cl.chosen == live && live->count("--seconds") > 0 && !(o.secondi > 0))
        return cl.usage_error("--seconds: a time above 0 is needed");
    // An empty string means the edition options agree with each other, with --dir and with
    // OVI27_PORT.
    const std::string wrong =
        CheckEditionOptions(e, cl.app.count("--dir") > 0, std::getenv("OVI27_PORT"));
    if (!wrong.empty()) return cl.usage_error(wrong);
    if (const int fine = ApplyEditionOptions(programma, e, std::getenv("HOME"), stdout, stderr);
        fine != cli::kGoOn)
        return fine;

    // Setting punti_ripristino to 0 before any command runs turns off the restore point taken
    // before a load or a reset.
    if (o.senza_punti) punti_ripristino = 0;
    if (cl.chosen == info) return ComandoInfo();
    if (cl.chosen == read) return ComandoRead(o);
    if (cl.chosen == diff) return ComandoDiff(o);
    if (cl.chosen == write) return ComandoWrite(o);
    if (cl.chosen == reset) return ComandoReset(o);
    // Any parsed command not matched above is live.
    return ComandoLive(o);
}
