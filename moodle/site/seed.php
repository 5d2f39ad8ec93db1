<?php
// Seeds a freshly installed loopback site for the application: web services for the mobile
// app with the QR login, a course with a teacher and learners, and a scenario activity holding
// the given bundle. Prints what it made as JSON (ids, user names, passwords, the app's token).
//
// Usage: php seed.php --bundle=FILE.zip   (run from the site's folder, as its CLI user)

define('CLI_SCRIPT', true);

require(getcwd() . '/config.php');
require_once($CFG->libdir . '/clilib.php');
require_once($CFG->dirroot . '/user/lib.php');
require_once($CFG->dirroot . '/course/lib.php');
require_once($CFG->dirroot . '/course/modlib.php');
require_once($CFG->libdir . '/enrollib.php');

[$options] = cli_get_params(['bundle' => '']);
if (!is_readable($options['bundle'])) {
    cli_error('seed: give the scenario bundle with --bundle=FILE');
}

\core\session\manager::set_user(get_admin());

// Web services for the mobile app, with the QR login (the settings pages do the same).
set_config('enablewebservices', 1);
set_config('enablemobilewebservice', 1);
set_config('webserviceprotocols', 'rest');
set_config('qrcodetype', \tool_mobile\api::QR_CODE_LOGIN, 'tool_mobile');
$service = $DB->get_record('external_services', ['shortname' => MOODLE_OFFICIAL_MOBILE_SERVICE], '*', MUST_EXIST);
$DB->set_field('external_services', 'enabled', 1, ['id' => $service->id]);
$service->enabled = 1;
$systemcontext = context_system::instance();
$authenticated = $DB->get_record('role', ['shortname' => 'user'], '*', MUST_EXIST);
assign_capability('webservice/rest:use', CAP_ALLOW, $authenticated->id, $systemcontext->id, true);
assign_capability('moodle/webservice:createtoken', CAP_ALLOW, $authenticated->id, $systemcontext->id, true);

$made = ['users' => []];
$makeuser = function(string $username, string $firstname, string $lastname) use (&$made) {
    $password = random_string(12) . 'aA1!';
    $id = user_create_user((object) [
        'username' => $username,
        'password' => $password,
        'firstname' => $firstname,
        'lastname' => $lastname,
        'email' => $username . '@example.invalid',
        'auth' => 'manual',
        'confirmed' => 1,
        'mnethostid' => $GLOBALS['CFG']->mnet_localhost_id,
    ]);
    $made['users'][$username] = ['id' => (int) $id, 'username' => $username, 'password' => $password];
    return (int) $id;
};
$learner = $makeuser('learner', 'Lea', 'Martin');
$learner2 = $makeuser('learner2', 'Hugo', 'Bernard');
$learner3 = $makeuser('learner3', 'Ines', 'Moreau');
$learner4 = $makeuser('learner4', 'Jules', 'Roux');
$learner5 = $makeuser('learner5', 'Zoe', 'Girard');
$learner6 = $makeuser('learner6', 'Noah', 'Faure');
$teacher = $makeuser('teacher', 'Claire', 'Durand');
$makeuser('outsider', 'Paul', 'Petit');
// The account whose token the application's login screen sends with the QR-login call.
$app = $makeuser('application', 'Vontra', 'Application');

$course = create_course((object) ['fullname' => 'Vontra training', 'shortname' => 'VONTRA', 'category' => 1,
    'summary' => 'Augmented-reality training scenarios.', 'format' => 'topics', 'numsections' => 1]);
$made['courseid'] = (int) $course->id;
$manual = enrol_get_plugin('manual');
$instance = null;
foreach (enrol_get_instances($course->id, true) as $candidate) {
    if ($candidate->enrol === 'manual') {
        $instance = $candidate;
    }
}
$student = $DB->get_field('role', 'id', ['shortname' => 'student'], MUST_EXIST);
$editingteacher = $DB->get_field('role', 'id', ['shortname' => 'editingteacher'], MUST_EXIST);
$manual->enrol_user($instance, $learner, $student);
$manual->enrol_user($instance, $learner2, $student);
$manual->enrol_user($instance, $learner3, $student);
$manual->enrol_user($instance, $learner4, $student);
$manual->enrol_user($instance, $learner5, $student);
$manual->enrol_user($instance, $learner6, $student);
$manual->enrol_user($instance, $teacher, $editingteacher);

// The activity, made as the course page's form makes it: the bundle goes through a draft area.
$bundlerefusal = \mod_tamberol\bundle::refusal($options['bundle']);
if ($bundlerefusal !== null) {
    cli_error('seed: the application would refuse the bundle: ' . $bundlerefusal);
}
$draftid = file_get_unused_draft_itemid();
get_file_storage()->create_file_from_pathname([
    'contextid' => context_user::instance($USER->id)->id, 'component' => 'user', 'filearea' => 'draft',
    'itemid' => $draftid, 'filepath' => '/', 'filename' => 'scenario.zip',
], $options['bundle']);
$moduleinfo = add_moduleinfo((object) [
    'modulename' => 'tamberol',
    'module' => $DB->get_field('modules', 'id', ['name' => 'tamberol'], MUST_EXIST),
    'course' => $course->id,
    'section' => 1,
    'visible' => 1,
    'name' => 'Valve training',
    'intro' => 'Close the valve safely, step by step.',
    'introformat' => FORMAT_HTML,
    'grade' => 100,
    'grademethod' => 1,
    'bundle' => $draftid,
    'cmidnumber' => '',
], $course);
$made['cmid'] = (int) $moduleinfo->coursemodule;
$made['scoid'] = (int) $moduleinfo->instance;

$made['apptoken'] = \core_external\util::generate_token(EXTERNAL_TOKEN_PERMANENT, $service, $app, $systemcontext, 0, '',
    'Vontra application');
$made['wwwroot'] = $CFG->wwwroot;
echo json_encode($made, JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES) . "\n";
