<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.

/**
 * Tracks, grades and the login QR code of the scenario activity.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

defined('MOODLE_INTERNAL') || die();

/** Grading method: the best attempt counts. */
define('TAMBEROL_GRADEHIGHEST', 1);
/** Grading method: the mean of all attempts. */
define('TAMBEROL_GRADEAVERAGE', 2);
/** Grading method: the first attempt counts. */
define('TAMBEROL_GRADEFIRST', 3);
/** Grading method: the last attempt counts. */
define('TAMBEROL_GRADELAST', 4);

/** The element that holds an attempt's score. */
define('TAMBEROL_SCORE_ELEMENT', 'cmi.core.score.raw');
/** The element that holds an attempt's status. */
define('TAMBEROL_STATUS_ELEMENT', 'cmi.core.lesson_status');

/**
 * The grading methods, for a form's menu.
 *
 * @return array method => name
 */
function tamberol_get_grade_method_options(): array {
    return [
        TAMBEROL_GRADEHIGHEST => get_string('gradehighest', 'tamberol'),
        TAMBEROL_GRADEAVERAGE => get_string('gradeaverage', 'tamberol'),
        TAMBEROL_GRADEFIRST => get_string('gradefirst', 'tamberol'),
        TAMBEROL_GRADELAST => get_string('gradelast', 'tamberol'),
    ];
}

/**
 * The number of the user's latest attempt, 0 when they have none.
 *
 * @param int $tamberolid
 * @param int $userid
 * @return int
 */
function tamberol_get_last_attempt(int $tamberolid, int $userid): int {
    global $DB;
    $latest = $DB->get_field_sql('SELECT MAX(attempt) FROM {tamberol_tracks} WHERE tamberolid = ? AND userid = ?',
        [$tamberolid, $userid]);
    return (int) $latest;
}

/**
 * The tracks of one attempt, in the order they were first stored.
 *
 * @param int $tamberolid
 * @param int $userid
 * @param int $attempt
 * @return stdClass[] records with element, value and timemodified
 */
function tamberol_get_tracks(int $tamberolid, int $userid, int $attempt): array {
    global $DB;
    return array_values($DB->get_records('tamberol_tracks',
        ['tamberolid' => $tamberolid, 'userid' => $userid, 'attempt' => $attempt], 'id ASC',
        'id, element, value, timemodified'));
}

/**
 * Stores tracks of the user's attempt: an element stored before takes the new value.
 *
 * @param stdClass $tamberol the activity
 * @param int $userid
 * @param int $attempt
 * @param array $tracks list of ['element' => ..., 'value' => ...]
 * @return int[] the ids of the stored rows, in the order of $tracks
 */
function tamberol_store_tracks(stdClass $tamberol, int $userid, int $attempt, array $tracks): array {
    global $DB;
    $ids = [];
    $now = time();
    $transaction = $DB->start_delegated_transaction();
    foreach ($tracks as $track) {
        $conditions = ['tamberolid' => $tamberol->id, 'userid' => $userid, 'attempt' => $attempt,
            'element' => $track['element']];
        if ($existing = $DB->get_record('tamberol_tracks', $conditions, 'id')) {
            $DB->update_record('tamberol_tracks', (object) ['id' => $existing->id, 'value' => $track['value'],
                'timemodified' => $now]);
            $ids[] = (int) $existing->id;
        } else {
            $record = (object) ($conditions + ['value' => $track['value'], 'timemodified' => $now]);
            $ids[] = (int) $DB->insert_record('tamberol_tracks', $record);
        }
    }
    $transaction->allow_commit();
    return $ids;
}

/**
 * Each attempt of the user with its score, status and last change, by attempt number.
 *
 * @param int $tamberolid
 * @param int $userid
 * @return stdClass[] attempt => (attempt, score (float or null), status, timemodified)
 */
function tamberol_get_attempts(int $tamberolid, int $userid): array {
    global $DB;
    $attempts = [];
    $rows = $DB->get_recordset('tamberol_tracks', ['tamberolid' => $tamberolid, 'userid' => $userid], 'attempt ASC, id ASC',
        'id, attempt, element, value, timemodified');
    foreach ($rows as $row) {
        $number = (int) $row->attempt;
        if (!isset($attempts[$number])) {
            $attempts[$number] = (object) ['attempt' => $number, 'score' => null, 'status' => '', 'timemodified' => 0];
        }
        $attempt = $attempts[$number];
        $attempt->timemodified = max($attempt->timemodified, (int) $row->timemodified);
        if ($row->element === TAMBEROL_SCORE_ELEMENT && is_numeric($row->value)) {
            $attempt->score = (float) $row->value;
        } else if ($row->element === TAMBEROL_STATUS_ELEMENT) {
            $attempt->status = $row->value;
        }
    }
    $rows->close();
    return $attempts;
}

/**
 * The user's grade by the activity's grading method, on the activity's maximum grade; null
 * when no attempt holds a score.
 *
 * @param stdClass $tamberol
 * @param int $userid
 * @return float|null
 */
function tamberol_grade_user(stdClass $tamberol, int $userid): ?float {
    $scores = [];
    foreach (tamberol_get_attempts($tamberol->id, $userid) as $attempt) {
        if ($attempt->score !== null) {
            $scores[] = max(0.0, min(100.0, $attempt->score));
        }
    }
    if (!$scores) {
        return null;
    }
    switch ((int) $tamberol->grademethod) {
        case TAMBEROL_GRADEAVERAGE:
            $score = array_sum($scores) / count($scores);
            break;
        case TAMBEROL_GRADEFIRST:
            $score = reset($scores);
            break;
        case TAMBEROL_GRADELAST:
            $score = end($scores);
            break;
        default:
            $score = max($scores);
    }
    return $score * $tamberol->grade / 100;
}

/**
 * The login payload of a QR code: the site, a fresh QR-login key of the current user, the
 * activity and the link to its bundle.
 *
 * @param cm_info|stdClass $cm
 * @param stdClass $tamberol
 * @param stdClass $mobilesettings tool_mobile's settings
 * @return string
 */
function tamberol_login_payload($cm, stdClass $tamberol, stdClass $mobilesettings): string {
    global $CFG, $USER;
    $key = \tool_mobile\api::get_qrlogin_key($mobilesettings);
    $link = (new moodle_url('/mod/tamberol/resource.php', ['id' => $cm->id]))->out(false);
    return $CFG->wwwroot . '?qrlogin=' . $key . '&userid=' . $USER->id . '&scoid=' . $tamberol->id .
        '&linktoactivity=' . $link;
}

/**
 * Why the page can't show a login QR code, or null when it can.
 *
 * @param stdClass $mobilesettings tool_mobile's settings
 * @return string|null a language string of this plug-in
 */
function tamberol_login_qrcode_unavailable(stdClass $mobilesettings): ?string {
    global $CFG;
    if (!is_https()) {
        return 'qrcodehttpsrequired';
    }
    if (empty($CFG->enablemobilewebservice) || ($mobilesettings->qrcodetype ?? 0) != \tool_mobile\api::QR_CODE_LOGIN) {
        return 'qrcodedisabled';
    }
    if (is_siteadmin()) {
        return 'qrcodeadmin';
    }
    return null;
}

/**
 * A fresh login QR code as a data URL, with how long it is valid.
 *
 * @param cm_info|stdClass $cm
 * @param stdClass $tamberol
 * @return array ['qrcode' => data URL, 'validity' => seconds]
 */
function tamberol_login_qrcode($cm, stdClass $tamberol): array {
    $mobilesettings = get_config('tool_mobile');
    $payload = tamberol_login_payload($cm, $tamberol, $mobilesettings);
    $qrcode = new core_qrcode($payload);
    $validity = !empty($mobilesettings->qrkeyttl) ? (int) $mobilesettings->qrkeyttl : \tool_mobile\api::LOGIN_QR_KEY_TTL;
    return [
        'qrcode' => 'data:image/png;base64,' . base64_encode($qrcode->getBarcodePngData(5, 5)),
        'validity' => $validity,
    ];
}
