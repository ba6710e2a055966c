function test_named()
  % The named functions (mfiles/) over the tags: help for every one, each one's main path, errors
  % caught by identifier, values converted to the device's types both ways, and reads of several items
  % with one failing.
  here = fileparts(mfilename('fullpath'));
  mdir = fullfile(here, '..', '..', 'mfiles');
  addpath(mdir);
  tt = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  db = getenv('VELMORA_TT_DB');

  % ---- help: an H1 line, usage, an example and See also, for every function -----------------------
  files = dir(fullfile(mdir, 'velmora_*.m'));
  check('the family is there', numel(files) >= 40);
  index = fileread(fullfile(mdir, 'Contents.m'));
  for k = 1:numel(files)
    name = files(k).name(1:end-2);
    text = get_help_text(name);
    lines = strsplit(strtrim(text), "\n");
    check(sprintf('%s: an H1 line', name), strncmp(strtrim(lines{1}), [upper(name) '  '], numel(name) + 2));
    check(sprintf('%s: usage, an example and See also', name), ...
          ~isempty(strfind(text, upper(name))) && ~isempty(strfind(text, 'Example:')) && ~isempty(strfind(text, 'See also')));
    check(sprintf('%s: listed in Contents.m', name), ~isempty(strfind(index, [name ' '])));
  end

  % ---- reading ------------------------------------------------------------------------------------
  r = velmora(int16(5), tt, 'short_scalar');
  [v, q, t, w] = velmora_read(tt, 'short_scalar');
  check_equal('a writable scalar: the value read', class(v), 'int16');
  check_equal('and its set value apart', {size(v), size(w), class(w)}, {[1 1], [1 1], 'int16'});
  check_equal('its quality name', q, 'VALID');
  check('its time as a date number', isa(t, 'double') && abs(t - r.time) < 1 / 86400 * 10);
  check_equal('a read-only scalar has no set value', nthargout(4, @velmora_read, tt, 'short_scalar_ro'), []);
  image = velmora_read(fix, 'long_image_ro');
  check_equal('an image, rows by columns', image, int32([1 2 3; 4 5 6]));
  texts = velmora_read(fix, 'string_image_ro');
  check_equal('texts of an image', texts, {'a', 'b', 'c'; 'd', 'e', 'f'});
  for c = {{'valid_scalar', 'VALID'}, {'alarm_scalar', 'ALARM'}, {'invalid_scalar', 'INVALID'}, ...
           {'changing_scalar', 'CHANGING'}, {'warning_scalar', 'WARNING'}}
    [~, q] = velmora_read(fix, c{1}{1});
    check_equal(['quality of ' c{1}{1}], q, c{1}{2});
  end
  check_equal('INVALID without a value reads as []', velmora_read(fix, 'invalid_scalar'), []);

  % Several items: one call for several attributes of a device, one item that fails hides nothing.
  r = velmora_read(tt, {'double_scalar', 'no_such_attribute', 'long_scalar'});
  check_equal('one result per attribute, fields in order', {size(r), fieldnames(r)'}, ...
              {[1 3], {'device', 'name', 'value', 'quality', 'time', 'error'}});
  check_equal('the items around the failing one are read', {r([1 3]).error}, {'', ''});
  check('with their values', isa(r(1).value, 'double') && isa(r(3).value, 'int32') && numel(r(3).value) == 1);
  check('the failing item says why', strncmp(r(2).error, 'API_AttrNotFound', 16) && isempty(r(2).value));
  r = velmora_read(fix, {'valid_scalar', 'alarm_scalar'});
  check_equal('several attributes at once, as one tag 6 call gives them', {r.value, r.quality}, {3.5, 1.5, 'VALID', 'ALARM'});
  r = velmora_read({tt, 'tango://127.0.0.1:1/nothing/here/1#dbase=no', fix}, 'double_scalar');
  check_equal('one attribute of several devices', {r.device}, {tt, 'tango://127.0.0.1:1/nothing/here/1#dbase=no', fix});
  check('a device that cannot be reached fails alone', isempty(r(1).error) && ~isempty(r(2).error) && ~isempty(r(3).error));
  try
    velmora_read(tt, 'double_scalar', 'datetime');
    check('datetime needs MATLAB', false);
  catch err
    check_equal('datetime needs MATLAB', err.identifier, 'velmora:no_datetime');
  end
  check_equal('datetime needs MATLAB, even when every item fails', ...
              caught(@() velmora_read(tt, {'no_such_a', 'no_such_b'}, 'datetime')), 'velmora:no_datetime');

  % ---- values in the device's type, both ways ------------------------------------------------------
  echoes = {
    % command                 given                    comes back
    'DevShort',               7,                       int16(7)
    'DevLong',                -70000,                  int32(-70000)
    'DevUShort',              65535,                   uint16(65535)
    'DevULong',               4294967295,              uint32(4294967295)
    'DevFloat',               1.5,                     single(1.5)
    'DevDouble',              2.25,                    2.25
    'DevDouble',              true,                    1
    'DevVarDoubleArray',      [true false],            [1 0]
    'DevBoolean',             true,                    uint16(1)
    'DevBoolean',             0,                       uint16(0)
    'DevVarShortArray',       [1 -2 3],                int16([1 -2 3])
    'DevVarLongArray',        [1 2 3],                 int32([1 2 3])
    'DevVarULongArray',       [0 4294967295],          uint32([0 4294967295])
    'DevVarDoubleArray',      [0.5 1],                 [0.5 1]
    'DevShort',               int16(9),                int16(9)
    'DevString',              'text',                  'text'
    'DevVarLongStringArray',  struct('lvalue', [1 2], 'svalue', {{'a'}}), struct('lvalue', int32([1 2]), 'svalue', {{'a'}})
  };
  for k = 1:rows(echoes)
    [cmd, given, want] = echoes{k, :};
    check_equal(sprintf('%s(%s %s) in the device''s type', cmd, class(given), mat2str(size(given))), ...
                velmora_command(tt, cmd, given), want);
  end
  check_equal('a command without argument', velmora_command(tt, 'State'), velmora(int16(4), tt, 'State'));
  check_equal('a command that returns nothing gives []', velmora_command(tt, 'DevVoid'), []);
  velmora_write(tt, 'long_scalar', 5);
  [~, ~, ~, w] = velmora_read(tt, 'long_scalar');
  check_equal('a double written to a DevLong attribute', w, int32(5));
  velmora_write(tt, {'short_scalar', 'double_scalar'}, {-7, 2.5});
  [~, ~, ~, w1] = velmora_read(tt, 'short_scalar');
  [~, ~, ~, w2] = velmora_read(tt, 'double_scalar');
  check_equal('two attributes written in one call', {w1, w2}, {int16(-7), 2.5});

  refused = {
    % call                                                         identifier
    @() velmora_command(tt, 'DevShort', 1.5),                      'velmora:invalid_value'
    @() velmora_command(tt, 'DevShort', 40000),                    'velmora:invalid_value'
    @() velmora_command(tt, 'DevLong', NaN),                       'velmora:invalid_value'
    @() velmora_command(tt, 'DevUShort', -1),                      'velmora:invalid_value'
    @() velmora_command(tt, 'DevULong', 2^32),                     'velmora:invalid_value'
    @() velmora_command(tt, 'DevFloat', 1e300),                    'velmora:invalid_value'
    @() velmora_command(tt, 'DevVarLongArray', [1 2.5 3]),         'velmora:invalid_value'
    @() velmora_command(tt, 'DevVarLongStringArray', struct('lvalue', 0.5, 'svalue', {{'a'}})), 'velmora:invalid_value'
    @() velmora_write(tt, 'long_scalar', 2^31),                    'velmora:invalid_value'
    @() velmora_write(tt, {'short_scalar', 'long_scalar'}, {1, 0.5}), 'velmora:invalid_value'
    @() velmora_command(tt, 'DevLong', 'text'),                    'velmora:invalid_argin_specified'
    @() velmora_command(tt, 'DevLong', 1 + 2i),                    'velmora:invalid_value'
    @() velmora_command(tt, 'DevVarDoubleArray', [1 + 2i 3]),      'velmora:invalid_value'
    @() velmora_set_timeout(tt, '5'),                              'velmora:invalid_argument'
    @() velmora_black_box(tt, {2}),                                'velmora:invalid_argument'
  };
  [~, ~, ~, before] = velmora_read(tt, 'short_scalar');
  for k = 1:rows(refused)
    [call, id] = refused{k, :};
    check_equal(sprintf('refused value (case %d)', k), caught(call), id);
  end
  [~, ~, ~, after] = velmora_read(tt, 'short_scalar');
  check_equal('a refused list writes nothing', after, before);

  % ---- errors by identifier, with the device, the attribute or command and the device's words ------
  nowhere = 'tango://127.0.0.1:1/nothing/here/1#dbase=no';
  errors = {
    % call                                                  identifier                          message has
    @() velmora_read(tt, 'no_such_attribute'),              'velmora:API_AttrNotFound',         {tt, 'attribute no_such_attribute', 'is not a valid'}
    @() velmora_read(db, 'throw_exception'),                'velmora:exception_test',           {db, 'throw_exception', 'here is the exception you requested'}
    @() velmora_command(tt, 'NoSuchCommand'),               'velmora:command_not_found',        {tt, 'command NoSuchCommand', 'is not a valid'}
    @() velmora_write(fix, 'refused_w', 1),                 'velmora:VELMORA_Refused',          {fix, 'refused_w', 'writes refused on purpose'}
    @() velmora_status(nowhere),                            ['velmora:' error_id_of(nowhere)],  {nowhere}
    @() velmora_status('no/such/device'),                   'velmora:DB_DeviceNotDefined',      {'no/such/device'}
    @() velmora_black_box(tt, 0),                           'velmora:API_BlackBoxArgument',     {tt}
    @() velmora_set_source(tt, 'somewhere'),                'velmora:invalid_argin_specified',  {tt, 'invalid source specified'}
  };
  for k = 1:rows(errors)
    [call, id, parts] = errors{k, :};
    [got, message] = caught(call);
    check_equal(sprintf('error identifier (case %d)', k), got, id);
    check(sprintf('error message names what failed (case %d: %s)', k, message), ...
          all(cellfun(@(p) ~isempty(strfind(message, p)), parts)));
  end
  caught(@() velmora_read(tt, 'no_such_attribute'));
  s = velmora_last_error();
  check_equal('the whole stack of the last failure', {s.reason}, {'API_AttrNotFound'});
  check_equal('its fields as tag 1 gives them', fieldnames(s)', {'reason', 'desc', 'origin', 'severity', 'severity_str'});
  [~, message] = caught(@() velmora_command(tt, 'DevShort', 1.5));
  s = velmora_last_error();
  check_equal('a refusal of the functions is the last error, not the failure before it', ...
              {s.reason, s.desc, s.origin}, {'invalid_value', message, 'velmora_command'});

  % The identifier of a CORBA system exception is its minor code, whole.
  ids = {
    % reason                 description                                                       identifier
    'API_CorbaException',    'TRANSIENT CORBA system exception: TRANSIENT_CallTimedout',      'TRANSIENT_CallTimedout'
    'API_CorbaException',    'BAD_PARAM CORBA system exception: BAD_PARAM_IndexOutOfRange',   'BAD_PARAM_IndexOutOfRange'
    'API_CorbaException',    'OBJECT_NOT_EXIST CORBA system exception: OBJECT_NOT_EXIST_NoMatch', 'OBJECT_NOT_EXIST_NoMatch'
    'API_CorbaException',    'no minor code',                                                  'API_CorbaException'
    'com. error',            '',                                                               'com_error'
    '3 failures',            '',                                                               'E3_failures'
  };
  addpath(fullfile(mdir, 'private'));
  for k = 1:rows(ids)
    check_equal(sprintf('identifier of %s / %s', ids{k, 1}, ids{k, 2}), ...
                error_id(struct('reason', ids{k, 1}, 'desc', ids{k, 2})), ids{k, 3});
  end
  rmpath(fullfile(mdir, 'private'));

  % ---- the other functions once each ---------------------------------------------------------------
  velmora_open(tt);
  check_equal('velmora_attributes as tag 25', velmora_attributes(tt), velmora(int16(25), tt));
  list = velmora_commands(tt);
  check_equal('velmora_commands as tag 18', list, velmora(int16(18), tt));
  check_equal('velmora_command_info as tag 19', velmora_command_info(tt, 'DevLong'), velmora(int16(19), tt, 'DevLong'));
  c = velmora_attribute_config(tt, 'double_scalar');
  check_equal('velmora_attribute_config of one name', c.name, 'double_scalar');
  check_equal('velmora_status', velmora_status(tt), velmora(int16(9), tt));
  [name, code] = velmora_state(tt);
  s = velmora(int16(12), tt);
  check_equal('velmora_state', {name, code}, {s.name, s.value});
  check_equal('velmora_info', velmora_info(tt), velmora(int16(11), tt));
  check('velmora_ping', velmora_ping(tt) > 0);
  check_equal('velmora_description', velmora_description(tt), velmora(int16(13), tt));
  check_equal('velmora_admin_name', velmora_admin_name(tt), velmora(int16(14), tt));
  check_equal('velmora_black_box of 2', size(velmora_black_box(tt, 2)), [1 2]);
  check_equal('velmora_idl_version', velmora_idl_version(tt), velmora(int16(36), tt));
  velmora_set_timeout(tt, 2500);
  check_equal('velmora_timeout', velmora_timeout(tt), 2500);
  velmora_set_source(tt, 'device');
  [name, code] = velmora_source(tt);
  check_equal('velmora_source', {name, code}, {'Device', 0});
  velmora_close(tt);
  check_equal('velmora_close forgets the settings', velmora_timeout(tt), 3000);
  velmora_poll_attribute(tt, 'double_scalar', 200);
  velmora_poll_command(tt, 'Status', 200);
  stop = onCleanup(@() stop_polling(tt));
  check('velmora_is_attribute_polled', velmora_is_attribute_polled(tt, 'double_scalar'));
  check('velmora_is_command_polled', velmora_is_command_polled(tt, 'Status'));
  check_equal('velmora_attribute_poll_period', velmora_attribute_poll_period(tt, 'double_scalar'), 200);
  check_equal('velmora_command_poll_period', velmora_command_poll_period(tt, 'Status'), 200);
  ps = velmora_polling_status(tt);
  check('velmora_polling_status', any(strcmp({ps.ob}, 'Polled attribute name = double_scalar')) && ...
        any(strcmp({ps.ob}, 'Polled command name = Status')));
  pause(0.8);
  check_equal('velmora_attribute_history', size(velmora_attribute_history(tt, 'double_scalar', 2)), [1 2]);
  check_equal('velmora_command_history', size(velmora_command_history(tt, 'Status', 2)), [1 2]);
  velmora_stop_poll_attribute(tt, 'double_scalar');
  velmora_stop_poll_command(tt, 'Status');
  check('stopped', ~velmora_is_attribute_polled(tt, 'double_scalar') && ~velmora_is_command_polled(tt, 'Status'));
  clear stop
  velmora_put_property(db, 'velmora_named_a', {'1', 'two'});
  velmora_put_properties(db, struct('name', 'velmora_named_b', 'value', {{'x'}}));
  check_equal('velmora_property', velmora_property(db, 'velmora_named_a'), {'1', 'two'});
  p = velmora_properties(db, {'velmora_named_a', 'velmora_named_b'});
  check_equal('velmora_properties', {p.value}, {{'1', 'two'}, {'x'}});
  velmora_put_property(db, 'velmora_named_a', {});
  check_equal('{} leaves a property without values', velmora_property(db, 'velmora_named_a'), cell(1, 0));
  check_equal('an empty list of names asks nothing', size(velmora_properties(db, {})), [1 0]);
  velmora_delete_property(db, 'velmora_named_a');
  velmora_delete_properties(db, {'velmora_named_b'});
  check_equal('deleted: no values', velmora_property(db, 'velmora_named_a'), cell(1, 0));
  v = velmora_version();
  check_equal('velmora_version', {v.gateway, v.interface}, {'1.1.0', '2.1.1'});
  c = velmora_attribute_config(db, 'double_scalar');
  velmora_set_attribute_config(db, c);
  check_ok('velmora_set_attribute_config takes what velmora_attribute_config gave');
end

function [id, message] = caught(call)
  % The identifier and message of the error CALL raises ('' when it raises none).
  id = '';
  message = '';
  try
    call();
  catch err
    id = err.identifier;
    message = err.message;
  end
end

function id = error_id_of(device)
  % The identifier a device that cannot be reached gives: the reason of the innermost entry.
  velmora(int16(9), device);
  s = velmora(int16(1));
  id = regexprep(s(1).reason, '[^A-Za-z0-9_]+', '_');
end

function stop_polling(dev)
  velmora(int16(33), dev, 'double_scalar');
  velmora(int16(32), dev, 'Status');
end
