<?php
// Runs the privacy API on the scenario activity's data of one user, as a data request does:
//   php privacy.php --user=ID --export   exports, then prints the activity's exported files as JSON
//                                        (name => text) on the last line
//   php privacy.php --user=ID --delete   deletes the user's data, then prints "deleted"
// (run from the site's folder; the privacy manager prints its progress before)

define('CLI_SCRIPT', true);

require(getcwd() . '/config.php');
require_once($CFG->libdir . '/clilib.php');

use core_privacy\local\request\approved_contextlist;
use core_privacy\local\request\contextlist_collection;

[$options] = cli_get_params(['user' => 0, 'export' => false, 'delete' => false]);
$user = core_user::get_user((int) $options['user'], '*', MUST_EXIST);
\core\session\manager::set_user(get_admin());

$manager = new \core_privacy\manager();
$approved = new contextlist_collection($user->id);
foreach ($manager->get_contexts_for_userid($user->id) as $contextlist) {
    if ($contextlist->get_component() === 'mod_tamberol') {
        $approved->add_contextlist(new approved_contextlist($user, 'mod_tamberol', $contextlist->get_contextids()));
    }
}

if ($options['export']) {
    $zipfile = $manager->export_user_data($approved);
    $zip = new ZipArchive();
    $zip->open($zipfile);
    $files = [];
    for ($i = 0; $i < $zip->numFiles; $i++) {
        $name = $zip->getNameIndex($i);
        if (preg_match('/\.json$/', $name) && strpos($name, '/Scenario ') !== false) {
            $files[$name] = $zip->getFromIndex($i);
        }
    }
    $zip->close();
    echo json_encode($files, JSON_UNESCAPED_SLASHES) . "\n";
} else if ($options['delete']) {
    $manager->delete_data_for_user($approved);
    echo "deleted\n";
} else {
    cli_error('privacy: --export or --delete');
}
