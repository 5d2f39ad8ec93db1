<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


/**
 * The scenario bundle for the application: resource.php?id=CMID&token=TOKEN[&forcedownload=1].
 *
 * The token is a web-service token of a service that allows file downloads (the mobile app's);
 * its user must be able to view the activity. Errors are answered as Moodle's web-service file
 * serving answers them: JSON, and 404 for a missing file.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

define('AJAX_SCRIPT', true);
define('NO_MOODLE_COOKIES', true);

require_once(__DIR__ . '/../../config.php');
require_once($CFG->libdir . '/filelib.php');
require_once($CFG->dirroot . '/webservice/lib.php');

header('Access-Control-Allow-Origin: *');
header('Access-Control-Allow-Headers: range');
header('Access-Control-Expose-Headers: Content-Range');

$token = required_param('token', PARAM_ALPHANUM);
$id = required_param('id', PARAM_INT);
// The bundle is always sent as a download; the parameter is accepted as the application sends it.
optional_param('forcedownload', 1, PARAM_BOOL);

$webservicelib = new webservice();
$authenticationinfo = $webservicelib->authenticate_user($token);
if (empty($authenticationinfo['service']->downloadfiles)) {
    throw new webservice_access_exception('Web service file downloading must be enabled in external service settings');
}

$cm = get_coursemodule_from_id('tamberol', $id, 0, false, MUST_EXIST);
$course = get_course($cm->course);
require_login($course, false, $cm, false, true);
$context = context_module::instance($cm->id);
require_capability('mod/tamberol:view', $context);

$files = get_file_storage()->get_area_files($context->id, 'mod_tamberol', 'bundle', 0, 'sortorder DESC, id ASC', false);
$file = reset($files);
if (!$file) {
    send_file_not_found();
}
\core\session\manager::write_close();
send_stored_file($file, 0, 0, true, ['dontdie' => false]);
