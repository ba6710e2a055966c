function test_strings()
  % MATLAB strings wherever a text goes, in every public function: the table below has a row for
  % each form of each function in mfiles/ (a function without a row fails the test) and names its
  % text positions. Each text given as a string (the stand-in class lib/string.m, which the
  % functions know as MATLAB's by isa) gives what the char row gives, one position at a time and all
  % together; a write succeeds with its texts as strings; a number where a text goes is refused
  % before anything is sent, with a message that says what was given (where the function judges
  % it: a value the device's type decides, a DevString's or a source's, is the engine's to refuse).
  here = fileparts(mfilename('fullpath'));
  mdir = fullfile(here, '..', '..', 'mfiles');
  addpath(mdir);
  tt = getenv('VELMORA_TT_NODB');
  fix = getenv('VELMORA_FIX_NODB');
  db = getenv('VELMORA_TT_DB');
  cls = 'TangoTest';
  mine = 'velmora_str_a';
  other = 'velmora_str_b';

  % What the rows read is steady: written or set here, polled for the histories and the events.
  velmora_write(tt, 'double_spectrum', [1 2 3]);
  velmora_write(db, 'double_spectrum', [1 2 3]);
  velmora_write(tt, 'short_scalar_w', 4);
  velmora_put_property(db, mine, {'1', 'two'});
  velmora_put_class_property(cls, mine, {'1'});
  velmora_put_attribute_property(db, 'double_scalar', mine, {'x'});
  velmora_poll_attribute(db, 'double_scalar', 100);
  velmora_poll_command(db, 'Status', 100);
  id = velmora_subscribe(db, 'double_scalar', 'periodic');
  cleanup = onCleanup(@() undo_scratch(db, cls, {mine, other}));
  pause(0.5);
  config = velmora_attribute_config(db, 'double_scalar');
  encoded = velmora_read(fix, 'gray8_ro');
  velmora_write_pipe(fix, 'blob_rw', struct('count', int32(3), 'name', 'x', 'names', {{'a', 'b'}}), 'mine');

  % how: 'same' outputs (the first; times left out), 'like' outputs of the same class, size and
  % fields (what changes between calls: a round trip, events), 'runs' (a write or a change: made
  % once, with every text a string). The rows run in order: a polling started is there for the rows
  % after it.
  rows = {
    % function                             inputs                                                        texts        how
    % (a negative position: a value, whose refusal the engine words from the device's type)
    'velmora_admin_name',                  {tt},                                                         1,           'same'
    'velmora_attribute_config',            {tt, 'double_scalar'},                                        1:2,         'same'
    'velmora_attribute_config',            {tt, {'double_scalar', 'short_scalar'}},                      2,           'same'
    'velmora_attribute_history',           {db, 'double_scalar', 2, 'posix'},                            [1 2 4],     'like'
    'velmora_attributes',                  {tt},                                                         1,           'same'
    'velmora_black_box',                   {tt, 2},                                                      1,           'like'
    'velmora_command',                     {tt, 'DevString', 'text'},                                    [1 2 -3],    'same'
    'velmora_command',                     {tt, 'DevVarStringArray', {'a', 'b'; 'c', 'd'}},              -3,          'same'
    'velmora_command',                     {tt, 'DevVarLongStringArray', struct('lvalue', int32(1), 'svalue', {{'x', 'y'}})}, 3, 'same'
    'velmora_command',                     {{tt, db}, 'DevString', 'text'},                              [1 2 -3],    'same'
    'velmora_command',                     {{tt, db}, 'DevString', 'each', {'a', 'b'}},                  [1 2 3 -4],  'same'
    'velmora_command',                     {tt, 'State'},                                                1:2,         'same'
    'velmora_command_history',             {db, 'Status', 2, 'posix'},                                   [1 2 4],     'like'
    'velmora_command_info',                {tt, 'DevLong'},                                              1:2,         'same'
    'velmora_commands',                    {tt},                                                         1,           'same'
    'velmora_description',                 {tt},                                                         1,           'same'
    'velmora_idl_version',                 {tt},                                                         1,           'same'
    'velmora_info',                        {tt},                                                         1,           'same'
    'velmora_ping',                        {tt},                                                         1,           'like'
    'velmora_polling_status',              {db},                                                         1,           'like'
    'velmora_state',                       {tt},                                                         1,           'same'
    'velmora_status',                      {tt},                                                         1,           'same'
    'velmora_open',                        {tt},                                                         1,           'runs'
    'velmora_read',                        {tt, 'double_spectrum'},                                      1:2,         'same'
    'velmora_read',                        {tt, 'double_spectrum', 'posix'},                             1:3,         'same'
    'velmora_read',                        {tt, {'double_spectrum', 'short_scalar_w'}},                  1:2,         'same'
    'velmora_read',                        {{tt, db}, 'double_spectrum'},                                1:2,         'same'
    'velmora_read',                        {{tt, db}, {'double_spectrum', 'short_scalar_w'}, 'datenum'}, 1:3,         'same'
    'velmora_read_pipe',                   {fix, 'blob_ro'},                                             1:2,         'same'
    'velmora_write',                       {tt, 'string_scalar', 'text'},                                [1 2 -3],    'runs'
    'velmora_write',                       {tt, 'string_spectrum', {'a', 'b'}},                          [1 2 -3],    'runs'
    'velmora_write',                       {tt, {'string_scalar', 'short_scalar'}, {'text', 3}},         1:3,         'runs'
    'velmora_write',                       {{tt, db}, 'string_scalar', 'text'},                          [1 2 -3],    'runs'
    'velmora_write',                       {{tt, db}, 'string_spectrum', 'each', {{'a', 'b'}, {'c', 'd'}}}, [1 2 3 -4], 'runs'
    'velmora_write_pipe',                  {fix, 'blob_rw', struct('name', 'x', 'names', {{'a'}}), 'mine'}, 1:4,      'runs'
    'velmora_decode_image',                {encoded},                                                    1,           'same'
    'velmora_set_attribute_config',        {db, config},                                                 1:2,         'runs'
    'velmora_set_timeout',                 {tt, 3000},                                                   1,           'runs'
    'velmora_timeout',                     {tt},                                                         1,           'same'
    'velmora_set_source',                  {tt, 'Cache-Device'},                                         [1 -2],      'runs'
    'velmora_source',                      {tt},                                                         1,           'same'
    'velmora_set_source',                  {tt, 'device'},                                               [1 -2],      'runs'
    'velmora_close',                       {tt},                                                         1,           'runs'
    'velmora_poll_attribute',              {tt, 'double_scalar', 500},                                   1:2,         'runs'
    'velmora_is_attribute_polled',         {tt, 'double_scalar'},                                        1:2,         'same'
    'velmora_attribute_poll_period',       {tt, 'double_scalar'},                                        1:2,         'same'
    'velmora_stop_poll_attribute',         {tt, 'double_scalar'},                                        1:2,         'runs'
    'velmora_poll_command',                {tt, 'Status', 500},                                          1:2,         'runs'
    'velmora_is_command_polled',           {tt, 'Status'},                                               1:2,         'same'
    'velmora_command_poll_period',         {tt, 'Status'},                                               1:2,         'same'
    'velmora_stop_poll_command',           {tt, 'Status'},                                               1:2,         'runs'
    'velmora_property',                    {db, mine},                                                   1:2,         'same'
    'velmora_properties',                  {db, {mine, 'velmora_str_none'}},                             1:2,         'same'
    'velmora_put_property',                {db, other, {'1', 'two'}},                                    1:3,         'runs'
    'velmora_put_properties',              {db, struct('name', other, 'value', {{'x', 'y'}})},           1:2,         'runs'
    'velmora_delete_property',             {db, other},                                                  1:2,         'runs'
    'velmora_delete_properties',           {db, {other}},                                                1:2,         'runs'
    'velmora_class_property',              {cls, mine},                                                  1:2,         'same'
    'velmora_class_properties',            {cls},                                                        1,           'like'
    'velmora_class_properties',            {cls, {mine}},                                                1:2,         'same'
    'velmora_put_class_property',          {cls, other, 'one'},                                          1:3,         'runs'
    'velmora_put_class_properties',        {cls, struct('name', other, 'value', {{'x'}})},               1:2,         'runs'
    'velmora_delete_class_property',       {cls, other},                                                 1:2,         'runs'
    'velmora_delete_class_properties',     {cls, {other}},                                               1:2,         'runs'
    'velmora_attribute_property',          {db, 'double_scalar', mine},                                  1:3,         'same'
    'velmora_attribute_properties',        {db, 'double_scalar'},                                        1:2,         'like'
    'velmora_attribute_properties',        {db, 'double_scalar', {mine}},                                1:3,         'same'
    'velmora_put_attribute_property',      {db, 'double_scalar', other, {'1'}},                          1:4,         'runs'
    'velmora_put_attribute_properties',    {db, 'double_scalar', struct('name', other, 'value', {{'x'}})}, 1:3,       'runs'
    'velmora_delete_attribute_property',   {db, 'double_scalar', other},                                 1:3,         'runs'
    'velmora_delete_attribute_properties', {db, 'double_scalar', {other}},                               1:3,         'runs'
    'velmora_devices',                     {'sys/*'},                                                    1,           'same'
    'velmora_devices',                     {'sys/*', 'Defined'},                                         1:2,         'same'
    'velmora_devices',                     {'class', cls},                                               1:2,         'same'
    'velmora_devices',                     {'server', 'TangoTest/test', 'exported'},                     1:3,         'same'
    'velmora_classes',                     {'Tango*'},                                                   1,           'same'
    'velmora_servers',                     {'TangoTest/*'},                                              1,           'same'
    'velmora_subscribe',                   {db, 'double_scalar', 'periodic', 10},                        1:3,         'runs'
    'velmora_events',                      {id, 'posix'},                                                2,           'like'
    'velmora_wait',                        {id, 2, 'posix'},                                             3,           'like'
    % no text goes in these
    'velmora_database_timeout',            {},                                                           [],          'same'
    'velmora_set_database_timeout',        {3000},                                                       [],          'runs'
    'velmora_last_error',                  {},                                                           [],          'same'
    'velmora_subscriptions',               {},                                                           [],          'like'
    'velmora_unsubscribe',                 {},                                                           [],          'none'
    'velmora_version',                     {},                                                           [],          'same'
  };

  check_every_function(mdir, rows(:, 1));

  for k = 1:size(rows, 1)
    [name, args, texts, how] = rows{k, :};
    values = -texts(texts < 0);
    texts = abs(texts);
    f = str2func(name);
    label = sprintf('%s(%s)', name, strjoin(arrayfun(@(p) describe(args{p}, any(texts == p)), 1:numel(args), ...
                                                      'UniformOutput', false), ', '));
    if strcmp(how, 'runs')
      given = args;
      given(texts) = strings_at(args, texts);
      [id_s, message] = caught(@() f(given{:}));
      check(sprintf('%s runs with its texts as strings (%s)', label, message), isempty(id_s));
    elseif ~strcmp(how, 'none')
      want = outcome(f, args);
      for p = [num2cell(texts), {texts}]
        if isempty(p{1}), continue; end
        given = args;
        given(p{1}) = strings_at(args, p{1});
        [got, message] = outcome(f, given);
        check(sprintf('%s with strings at %s (%s)', label, mat2str(p{1}), message), alike(got, want, how));
      end
    end
    % A number where a text goes: refused before anything is sent, saying what it was.
    for p = texts
      if isstruct(args{p}), continue; end
      given = args;
      given{p} = 5;
      [id_n, message] = caught(@() f(given{:}));
      check(sprintf('%s refuses a number at %d (%s)', label, p, message), strcmp(id_n, 'velmora:invalid_argument') ...
            && (any(values == p) || ~isempty(strfind(message, 'not a 1-by-1 double'))));
    end
  end
end

function args = strings_at(args, positions)
  % The inputs at POSITIONS as MATLAB strings: texts, lists and the texts in fields of structs.
  args = args(positions);
  for k = 1:numel(args), args{k} = stringed(args{k}); end
end

function x = stringed(x)
  if ischar(x) || iscellstr(x)
    x = string(x);
  elseif iscell(x)
    x = cellfun(@stringed, x, 'UniformOutput', false);
  elseif isstruct(x)
    for k = 1:numel(x)
      for f = fieldnames(x)'
        x(k).(f{1}) = stringed(x(k).(f{1}));
      end
    end
  end
end

function [out, message] = outcome(f, args)
  % The first output of f(args{:}), or the error it raised (its identifier and message).
  message = '';
  try
    out = f(args{:});
  catch err
    out = struct('identifier', err.identifier);
    message = err.message;
  end
end

function ok = alike(got, want, how)
  if isstruct(got) && isfield(got, 'identifier') && ~isfield(want, 'identifier')
    ok = false;
  elseif strcmp(how, 'same')
    ok = isequal(timeless(got), timeless(want));
  else
    ok = strcmp(class(got), class(want)) && (isequal(size(got), size(want)) || isstruct(got)) && ...
         (~isstruct(got) || isequal(fieldnames(got), fieldnames(want)));
  end
end

function x = timeless(x)
  if isstruct(x) && isfield(x, 'time'), x = rmfield(x, 'time'); end
end

function text = describe(x, is_text)
  if ischar(x)
    text = ['''' x ''''];
  elseif iscell(x) && is_text
    text = '{...}';
  else
    text = class(x);
  end
end
